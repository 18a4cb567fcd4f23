/*
 * Filters the wheel events of one item at a time and writes the new position straight into its
 * contentX property. An event is accepted and kept from the item once its content is more than a
 * pixel wider than the item itself; otherwise it passes on untouched.
 */
#include "wheel_across.h"

#include <QQuickItem>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

WheelAcross::WheelAcross(QObject *parent) : QObject(parent) { }

void WheelAcross::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        m_flickable->removeEventFilter(this);
    m_flickable = flickable;
    if (m_flickable)
        m_flickable->installEventFilter(this);
    Q_EMIT flickableChanged();
}

qreal WheelAcross::scrolled(qreal contentX, qreal originX, qreal contentWidth, qreal width, const QWheelEvent &event)
{
    const QPoint pixels = event.pixelDelta();
    const QPoint angle = event.angleDelta();
    const auto larger = [](QPoint p) { return std::abs(p.x()) >= std::abs(p.y()) ? p.x() : p.y(); };
    // A pixel delta that is not null wins over the angle; an angle of 60 without pixels gives 60 /
    // 120 * 76 = 38.
    const qreal step = !pixels.isNull() ? larger(pixels) : larger(angle) / 120.0 * notchPixels;
    // The max keeps last from falling below originX, since std::clamp needs its bounds in order.
    const qreal last = originX + std::max<qreal>(0, contentWidth - width);
    return std::clamp(contentX - step, originX, last);
}

bool WheelAcross::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_flickable)
        return false;
    const qreal contentWidth = m_flickable->property("contentWidth").toReal();
    const qreal width = m_flickable->width();
    if (contentWidth <= width + 1)
        return false;
    const qreal x = scrolled(m_flickable->property("contentX").toReal(), m_flickable->property("originX").toReal(),
        contentWidth, width, *static_cast<QWheelEvent *>(event));
    m_flickable->setProperty("contentX", x);
    event->accept();
    return true;
}
