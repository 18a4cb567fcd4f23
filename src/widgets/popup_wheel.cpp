#include "popup_wheel.h"

#include <QWheelEvent>
#include <algorithm>

PopupWheel::PopupWheel(QObject *parent) : OverlayWatch(Items::Ignored, parent) { }

// The overlay's children in the order they are drawn (by z, then as they
// were added): popups' items, their barriers, the floating messages.
bool PopupWheel::onTopPopup(QPointF at) const
{
    QList<QQuickItem *> children = m_overlay->childItems();
    std::stable_sort(
        children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const QQuickItem *child = *it;
        if (child->isVisible() && child->contains(child->mapFromScene(at)))
            return child->inherits("QQuickPopupItem");
    }
    return false;
}

bool PopupWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Wheel || !m_overlay || !m_overlay->isVisible())
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!onTopPopup(wheel->scenePosition()))
        return false;
    // The window's own delivery, past the window's filters (the overlay's among them).
    static_cast<QObject *>(m_window.data())->event(event);
    return true;
}
