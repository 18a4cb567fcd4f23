#include "overlay_watch.h"

OverlayWatch::OverlayWatch(Items items, QObject *parent) : QObject(parent), m_items(items) { }

void OverlayWatch::setOverlay(QQuickItem *overlay)
{
    if (overlay == m_overlay)
        return;
    if (m_overlay) {
        disconnect(m_overlay, nullptr, this, nullptr);
        // What a helper connected of the overlay's items goes with it.
        for (QQuickItem *child : m_overlay->childItems())
            disconnect(child, nullptr, this, nullptr);
    }
    m_overlay = overlay;
    overlayReset();
    if (m_overlay) {
        if (m_items == Items::Watched)
            connect(m_overlay, &QQuickItem::childrenChanged, this, [this] { overlayItemsChanged(); });
        connect(m_overlay, &QQuickItem::windowChanged, this, &OverlayWatch::watchWindow);
        if (m_items == Items::Watched)
            overlayItemsChanged();
    }
    watchWindow();
    Q_EMIT overlayChanged();
}

void OverlayWatch::watchWindow()
{
    QQuickWindow *window = m_overlay ? m_overlay->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    windowReset();
    if (m_window)
        m_window->installEventFilter(this);
}
