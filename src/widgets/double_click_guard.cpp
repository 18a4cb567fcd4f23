#include "double_click_guard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

namespace {

// A popup's own item in the overlay; beside it lies its barrier when it is
// modal (and other items of the window, such as the floating messages).
bool isPopupItem(const QQuickItem *item) { return item->inherits("QQuickPopupItem"); }

bool covers(const QQuickItem *item, QPointF scenePoint) { return item->contains(item->mapFromScene(scenePoint)); }

} // namespace

DoubleClickGuard::DoubleClickGuard(QObject *parent)
    : OverlayWatch(Items::Watched, parent)
{
}

void DoubleClickGuard::overlayReset()
{
    m_shown.clear();
    m_openedSincePress = false;
}

void DoubleClickGuard::windowReset() { m_swallowing = false; }

// Popups put their items (and their barriers) into the overlay and show them
// when they open; a popup's item newly shown is a popup opening. (The overlay
// holds other items too, such as the floating messages.)
void DoubleClickGuard::overlayItemsChanged()
{
    if (!m_overlay)
        return;
    QList<QQuickItem *> shown;
    for (QQuickItem *child : m_overlay->childItems()) {
        connect(child, &QQuickItem::visibleChanged, this, &DoubleClickGuard::overlayItemsChanged, Qt::UniqueConnection);
        if (child->isVisible() && isPopupItem(child)) {
            shown.append(child);
            if (!m_shown.contains(child))
                m_openedSincePress = true;
        }
    }
    m_shown = shown;
}

bool DoubleClickGuard::outsideUnderBarrier(QPointF at) const
{
    bool barrier = false;
    for (const QQuickItem *child : m_overlay->childItems()) {
        if (!child->isVisible() || !covers(child, at))
            continue;
        if (isPopupItem(child))
            return false;
        barrier = true;
    }
    return barrier;
}

// A press that the platform counts as the second of a double-click (it comes
// within the double-click interval of the one before, by the events' own
// times) after a popup opened in between is taken before the window hands it
// to the overlay (which would close the popup), together with what follows it
// up to its release: on the barrier nothing else would have had them. A popup
// that opened by itself (not from a click) closes on a press outside at once,
// as before.
bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        const bool secondPress = m_hadPress
            && press->timestamp() - m_lastPress < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const bool opened = m_openedSincePress;
        m_hadPress = true;
        m_lastPress = press->timestamp();
        m_openedSincePress = false;
        if (!secondPress || !opened || !m_overlay || !outsideUnderBarrier(press->scenePosition()))
            return false;
        m_swallowing = true;
        return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return m_swallowing;
    case QEvent::MouseButtonRelease: {
        if (!m_swallowing)
            return false;
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_swallowing = false;
        return true;
    }
    default:
        return false;
    }
}
