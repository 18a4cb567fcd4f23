#include "page_stack.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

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

bool PageStack::isBackKey(int key, int modifiers) const
{
    const auto mods = Qt::KeyboardModifiers(modifiers)
        & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key == Qt::Key_Escape && mods == Qt::NoModifier) || (key == Qt::Key_Left && mods == Qt::AltModifier)
        || key == Qt::Key_Back;
}

namespace {

// Whether a popup other than a tooltip is open over the window (a menu, the
// options of a field, a dialog, a sheet): the key is then the popup's, even
// when the focus stayed in the page's field, and the page stays.
bool popupOpen(QQuickWindow *window)
{
    QQuickItem *root = window ? window->contentItem() : nullptr;
    while (root && root->parentItem())
        root = root->parentItem();
    if (!root)
        return false;
    for (QQuickItem *layer : root->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *shown : layer->childItems()) {
            QObject *popup = shown->parent();
            if (shown->isVisible() && popup && popup->inherits("QQuickPopup") && !popup->inherits("QQuickToolTip"))
                return true;
        }
    }
    return false;
}

} // namespace

bool PageStack::back(QQuickItem *page) const
{
    if (!page || popupOpen(page->window()))
        return false;
    // The header's arrow first: a page's own content may hold other pages' arrows.
    QObject *button = nullptr;
    if (auto *header = page->property("header").value<QQuickItem *>())
        button = header->findChild<QObject *>(QStringLiteral("backButton"));
    if (!button)
        button = page->findChild<QObject *>(QStringLiteral("backButton"));
    auto *item = qobject_cast<QQuickItem *>(button);
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    return QMetaObject::invokeMethod(item, "clicked");
}

bool PageStack::holdsFocus(QQuickItem *item) const
{
    if (!item || !item->window())
        return false;
    for (QQuickItem *i = item->window()->activeFocusItem(); i; i = i->parentItem())
        if (i == item)
            return true;
    return false;
}
