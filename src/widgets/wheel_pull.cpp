#include "wheel_pull.h"

#include <QQuickItem>
#include <QWheelEvent>

WheelPull::WheelPull(QObject *parent)
    : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        m_spent = false;
        setPull(0);
    });
}

void WheelPull::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        m_flickable->removeEventFilter(this);
    m_flickable = flickable;
    if (m_flickable)
        m_flickable->installEventFilter(this);
    setPull(0);
    Q_EMIT flickableChanged();
}

void WheelPull::setThreshold(qreal threshold)
{
    if (qFuzzyCompare(threshold, m_threshold) || threshold <= 0)
        return;
    m_threshold = threshold;
    Q_EMIT thresholdChanged();
}

void WheelPull::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        setPull(0);
    Q_EMIT enabledChanged();
}

void WheelPull::setPull(qreal pull)
{
    if (qFuzzyCompare(pull + 1, m_pull + 1))
        return;
    m_pull = pull;
    Q_EMIT pullChanged();
}

// At its top and still: neither flicking nor dragged nor scrolled past an edge.
bool WheelPull::atRest() const
{
    return m_flickable && m_flickable->property("atYBeginning").toBool() && !m_flickable->property("moving").toBool()
        && m_flickable->property("verticalOvershoot").toReal() <= 0;
}

bool WheelPull::take(const QWheelEvent &event)
{
    if (!m_enabled || !m_flickable)
        return false;
    // Upwards: the content would come down. A touchpad gives pixels, a
    // wheel notches, each the whole pull; a horizontal turn is no pull.
    const QPoint pixels = event.pixelDelta();
    const QPoint angle = event.angleDelta();
    const qreal dy = !pixels.isNull() ? pixels.y() : qreal(angle.y()) / notchAngle * m_threshold;
    const qreal dx = !pixels.isNull() ? pixels.x() : qreal(angle.x()) / notchAngle * m_threshold;
    if (std::abs(dx) > std::abs(dy))
        return false;
    m_rest.start();
    if (dy <= 0 || (m_pull == 0 && !atRest())) {
        setPull(0);
        return false;
    }
    if (m_spent)
        return false;
    setPull(std::min(m_pull + dy, m_threshold));
    if (m_pull < m_threshold)
        return false;
    // The refresh shows its own progress from here on, as after a drag.
    m_spent = true;
    setPull(0);
    Q_EMIT refresh();
    return true;
}

bool WheelPull::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flickable && event->type() == QEvent::Wheel)
        take(*static_cast<QWheelEvent *>(event));
    return false;
}
