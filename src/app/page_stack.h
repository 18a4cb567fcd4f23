#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Pages pushed over the current one (the contract detail, full-page forms),
// shown by the root window's page stack: `Pages.push(component, properties)`.
class PageStack : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON

public:
    static PageStack *instance();
    static PageStack *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void push(QObject *component, const QVariantMap &properties = {})
    {
        Q_EMIT pushRequested(component, properties);
    }
    Q_INVOKABLE void pop() { Q_EMIT popRequested(); }

Q_SIGNALS:
    void pushRequested(QObject *component, const QVariantMap &properties);
    void popRequested();

private:
    // Private, so that QML takes the one instance through create().
    PageStack() = default;
};
