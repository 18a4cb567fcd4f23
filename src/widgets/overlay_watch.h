#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// The base of the window's helpers that act on what happens over its
// popups. Given the overlay of a window (`window.Overlay.overlay`), it
// filters the events of the window the overlay lies in (installed after the
// overlay's own filter, so it sees them first), follows the overlay into
// another window, and, for a helper that asks, says when the overlay's items
// change (a popup or its barrier came or went).
class OverlayWatch : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)

public:
    QQuickItem *overlay() const { return m_overlay; }
    void setOverlay(QQuickItem *overlay);

Q_SIGNALS:
    void overlayChanged();

protected:
    enum class Items { Ignored, Watched };
    explicit OverlayWatch(Items items, QObject *parent);

    // The overlay's items changed (with Items::Watched): once at the start,
    // then each time.
    virtual void overlayItemsChanged() { }
    // Another overlay is given: what was seen of the last one is forgotten.
    virtual void overlayReset() { }
    // Another window's events are filtered from now on (or none): what was
    // kept of the last one's is forgotten.
    virtual void windowReset() { }

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickWindow> m_window;

private:
    void watchWindow();

    Items m_items;
};
