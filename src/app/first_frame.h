#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells when the window of an item has shown a frame with the item in it, so
// that work the first picture does not need (blocks of a page shown only once
// their data has come) waits until after it:
//   FirstFrame { item: page; onShown: content.setSource(...) }
// Once per item; an item not in a window yet is waited for.
class FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
public:
    using QObject::QObject;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);

Q_SIGNALS:
    void itemChanged();
    void shown();

private:
    void watch(QQuickWindow *window);

    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_frameWatch;
    bool m_done = false;
};
