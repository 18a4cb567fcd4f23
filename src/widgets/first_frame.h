#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells when the window of an item has shown a frame with the item in it, so
// that work the first picture does not need (blocks of a page shown only once
// their data has come, the sign-in screen's brand panel, the home frame's
// other pages) waits until after it:
//   FirstFrame { item: page; onShown: content.setSource(...) }
//   FirstFrame { id: firstFrame; item: panel }  Loader { active: firstFrame.hasShown }
// From C++ likewise: connect to shown(), then set the item. Once per watcher;
// an item not in a window yet is waited for, and the window is asked for a
// frame once the item is in it, so that the answer comes even where nothing
// else would draw.
class FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool hasShown READ hasShown NOTIFY shown)
public:
    using QObject::QObject;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool hasShown() const { return m_done; }

Q_SIGNALS:
    void itemChanged();
    // Once, on the thread of the watcher.
    void shown();

private:
    void watch(QQuickWindow *window);

    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_frameWatch;
    bool m_done = false;
};
