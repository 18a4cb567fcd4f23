/*
 * Paints a rounded gradient panel and its border as filled paths. The setters share one helper,
 * which ignores an equal value and otherwise stores it, schedules a repaint and emits the common
 * signal; paint() then works from the stored values and the item's present size.
 */
#include "gradient_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

GradientPanel::GradientPanel(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

template<typename T> void GradientPanel::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    update();
    Q_EMIT lookChanged();
}

void GradientPanel::setRadius(qreal radius) { change(m_radius, radius); }
void GradientPanel::setFrom(const QColor &colour) { change(m_from, colour); }
void GradientPanel::setTo(const QColor &colour) { change(m_to, colour); }
void GradientPanel::setOrientation(Qt::Orientation orientation) { change(m_orientation, orientation); }
void GradientPanel::setBorderWidth(qreal width) { change(m_borderWidth, width); }
void GradientPanel::setBorderColor(const QColor &colour) { change(m_borderColor, colour); }

void GradientPanel::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    // Also keeps the upper bound of the clamp below from being negative, which std::clamp doesn't
    // allow.
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // As a Rectangle's: no rounder than half the shorter side.
    const qreal radius = std::clamp<qreal>(m_radius, 0, std::min(box.width(), box.height()) / 2);
    QLinearGradient fill(box.topLeft(), m_orientation == Qt::Vertical ? box.bottomLeft() : box.topRight());
    fill.setColorAt(0, m_from);
    fill.setColorAt(1, m_to);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter->fillPath(outline, fill);
    // The border lies inside the edge, as a Rectangle's does.
    const qreal border = std::min(m_borderWidth, std::min(box.width(), box.height()) / 2);
    if (border > 0 && m_borderColor.alpha() > 0) {
        QPainterPath inside;
        // Less rounding inside keeps the ring evenly wide around the corners: radius 20 with
        // border 2 gives 18. A border wider than the radius gives 0, square inner corners.
        const qreal inner = std::max<qreal>(0, radius - border);
        inside.addRoundedRect(box.adjusted(border, border, -border, -border), inner, inner);
        // Only the ring between the two outlines is filled, so a translucent border colour tints
        // the gradient's edge and not the whole panel.
        painter->fillPath(outline.subtracted(inside), m_borderColor);
    }
}
