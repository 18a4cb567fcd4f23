#include "page_stack.h"

#include <QQmlEngine>

PageStack *PageStack::instance()
{
    static PageStack *p = new PageStack;
    return p;
}

PageStack *PageStack::create(QQmlEngine *, QJSEngine *)
{
    PageStack *p = instance();
    QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    return p;
}
