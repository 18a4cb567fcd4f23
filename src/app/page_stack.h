#pragma once

#include <QObject>
#include <QQuickItem>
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

    // Escape, Alt+Left and the Back key on a full page.
    Q_INVOKABLE bool isBackKey(int key, int modifiers) const;
    // Leaves the page as its back arrow does (the header's "backButton",
    // which says what closing means for that page); false when it has none
    // that can be pressed now.
    Q_INVOKABLE bool back(QQuickItem *page) const;
    // Whether the window's focus lies inside the item.
    Q_INVOKABLE bool holdsFocus(QQuickItem *item) const;

Q_SIGNALS:
    void pushRequested(QObject *component, const QVariantMap &properties);
    void popRequested();

private:
    // Private, so that QML takes the one instance through create().
    PageStack() = default;
};
