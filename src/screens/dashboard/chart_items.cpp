/*
 * Paints three Qt Quick items: a line chart that tracks the point under the pointer, a donut and a
 * rounded gradient box. The setters store their data and emit changed, which each constructor ties
 * to update(), so a repaint follows. In the line chart pointAt turns an index into a position, and
 * both paint and nearest go through it, so the touched point matches the drawn dot.
 */
#include "chart_items.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "theme.h"
#include "type_scale.h"

namespace {

constexpr qreal captionBand = 22; // under the plot: the labels
constexpr qreal captionGap = 6;   // between the axis and a label
constexpr qreal lineWidth = 2.5;
constexpr qreal dotRadius = 3.5;
constexpr qreal ringWidth = 1.5;
constexpr qreal smoothness = 0.35;
constexpr int gridSteps = 4;
constexpr qreal sideRoom = 12; // keeps the first and last dots and captions inside

} // namespace

LineChart::LineChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(this, &LineChart::changed, this, [this] { update(); });
    connect(this, &LineChart::touchedChanged, this, [this] { update(); });
}

QList<qreal> LineChart::values() const { return QList<qreal>(m_values.begin(), m_values.end()); }

void LineChart::setValues(const QList<qreal> &values)
{
    m_values.clear();
    // NaN and infinity become 0, which keeps the axis scale and the coordinates finite.
    for (const qreal d : values)
        m_values.push_back(std::isfinite(d) ? d : 0);
    // The old index could lie past the end of the new values or mean another point.
    m_touched = -1;
    Q_EMIT changed();
    Q_EMIT touchedChanged();
}

void LineChart::setLabels(const QStringList &labels)
{
    m_labels = labels;
    Q_EMIT changed();
}

QString LineChart::tooltipText() const
{
    if (m_touched < 0 || size_t(m_touched) >= m_values.size())
        return {};
    return money(m_values[size_t(m_touched)]);
}

// Takes the first round step whose four intervals clear the largest value by 5%. For 900, raw is
// 225 and magnitude 100; steps 100 and 200 reach only 400 and 800, while 250 reaches 1000, enough
// for the 945 needed. If even the factor 10 misses the margin, as for 39.6, the loop ends there
// with 40, still above the value.
double LineChart::axisTop(const std::vector<double> &values)
{
    double top = 0;
    for (double v : values)
        top = std::max(top, v);
    // No values, or none above zero, give a top of 1, so pointAt doesn't divide by zero.
    if (!(top > 0))
        return 1;
    // A round step above the largest value, so that the grid lines fall on
    // round figures.
    const double raw = top / gridSteps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = m * magnitude;
        if (step * gridSteps >= top * 1.05)
            break;
    }
    return step * gridSteps;
}

// The top inset fits a dot with its ring and the bottom leaves the caption band: at height 129 the
// plot runs from 7 to 107, with 22 below. The max calls stop a small item from giving a negative
// size.
QRectF LineChart::plotArea() const
{
    return QRectF(sideRoom, dotRadius + ringWidth + 2, std::max(0.0, width() - 2 * sideRoom),
        std::max(0.0, height() - captionBand - dotRadius - ringWidth - 2));
}

QPointF LineChart::pointAt(int index) const
{
    const QRectF area = plotArea();
    const int n = int(m_values.size());
    const double top = axisTop(m_values);
    // A lone value sits in the middle, which also avoids dividing by n - 1 = 0; five values across
    // 200 stand 50 apart.
    const double x = n > 1 ? area.left() + area.width() * index / (n - 1) : area.center().x();
    // Negative values are drawn on the axis, though tooltipText still gives the stored figure.
    const double v = index >= 0 && index < n ? std::max(0.0, m_values[size_t(index)]) : 0;
    return {x, area.bottom() - area.height() * std::min(1.0, v / top)};
}

// Gives -1 without values, which touch takes as nothing touched. The strict comparison leaves a
// tie with the lower index.
int LineChart::nearest(double x) const
{
    int best = -1;
    double distance = 0;
    for (int i = 0; i < int(m_values.size()); ++i) {
        const double d = std::fabs(pointAt(i).x() - x);
        if (best < 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

void LineChart::touch(int index)
{
    // Pointer moves that stay nearest to the same point emit nothing and cause no repaint.
    if (index == m_touched)
        return;
    m_touched = index;
    Q_EMIT touchedChanged();
}

void LineChart::hoverMoveEvent(QHoverEvent *event) { touch(nearest(event->position().x())); }
void LineChart::hoverLeaveEvent(QHoverEvent *) { touch(-1); }

void LineChart::mousePressEvent(QMouseEvent *event)
{
    touch(nearest(event->position().x()));
    // A tap still reaches the card under the chart.
    event->ignore();
}

void LineChart::mouseMoveEvent(QMouseEvent *event) { touch(nearest(event->position().x())); }
void LineChart::mouseReleaseEvent(QMouseEvent *) { }

void LineChart::paint(QPainter *p)
{
    const QRectF area = plotArea();
    p->setRenderHint(QPainter::Antialiasing);

    // Horizontal grid lines only.
    p->setPen(QPen(m_gridColor, 1));
    for (int i = 0; i <= gridSteps; ++i) {
        // The half pixel centres the 1-wide pen on a pixel row; on a whole coordinate antialiasing
        // would smear it over two.
        const double y = std::round(area.bottom() - area.height() * i / gridSteps) + 0.5;
        p->drawLine(QPointF(0, y), QPointF(width(), y));
    }

    const int n = int(m_values.size());
    if (n == 0)
        return;

    // The curve: cubic pieces whose handles follow the neighbours.
    std::vector<QPointF> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(pointAt(i));
    QPainterPath line(pts[0]);
    for (int i = 1; i < n && !m_curved; ++i)
        line.lineTo(pts[size_t(i)]);
    for (int i = 1; i < n && m_curved; ++i) {
        // At either end the missing neighbour is replaced by the end point itself: for i = 1, prev
        // equals a.
        const QPointF prev = pts[size_t(std::max(0, i - 2))];
        const QPointF a = pts[size_t(i - 1)];
        const QPointF b = pts[size_t(i)];
        const QPointF next = pts[size_t(std::min(n - 1, i + 1))];
        // Both handles at a dot follow the line between its two neighbours, so adjoining pieces
        // meet without a corner unless the clamp below moves one.
        QPointF c1 = a + (b - prev) * (smoothness / 2);
        QPointF c2 = b - (next - a) * (smoothness / 2);
        // The curve never dips below the axis.
        c1.setY(std::min(c1.y(), area.bottom()));
        c2.setY(std::min(c2.y(), area.bottom()));
        line.cubicTo(c1, c2, b);
    }

    // The copy is closed down to the axis and back, while line stays open so that the stroke
    // follows only the curve.
    QPainterPath fill = line;
    fill.lineTo(pts.back().x(), area.bottom());
    fill.lineTo(pts.front().x(), area.bottom());
    fill.closeSubpath();
    QLinearGradient shade(0, area.top(), 0, area.bottom());
    QColor from = m_lineColor;
    from.setAlphaF(float(m_shadeOpacity));
    QColor to = m_lineColor;
    to.setAlphaF(0);
    shade.setColorAt(0, from);
    shade.setColorAt(1, to);
    p->fillPath(fill, shade);

    QPen pen(m_lineColor, lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->strokePath(line, pen);

    p->setPen(QPen(m_ringColor, ringWidth));
    p->setBrush(m_lineColor);
    for (const QPointF &pt : pts)
        p->drawEllipse(pt, dotRadius, dotRadius);

    // The captions under the axis.
    QFont small = p->font();
    small.setPixelSize(TypeScale::tiny());
    p->setFont(small);
    p->setPen(m_captionColor);
    // Stops at the shorter of the two lists, so values without a label simply get no caption.
    for (int i = 0; i < n && i < m_labels.size(); ++i) {
        const QRectF box(pts[size_t(i)].x() - 40, area.bottom() + captionGap, 80, captionBand - captionGap);
        p->drawText(box, Qt::AlignHCenter | Qt::AlignTop, m_labels[i]);
    }
}

DonutChart::DonutChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DonutChart::changed, this, [this] { update(); });
}

void DonutChart::setValues(const QList<qreal> &values)
{
    m_values = values;
    Q_EMIT changed();
}

void DonutChart::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    Q_EMIT changed();
}

void DonutChart::paint(QPainter *p)
{
    double total = 0;
    for (const qreal v : m_values)
        total += std::max(0.0, v);
    // Without a positive value there is no share to compute, and the division below would be by
    // zero.
    if (!(total > 0))
        return;
    p->setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2, height() / 2);
    const qreal inner = m_hole;
    const qreal outer = m_hole + m_thickness;
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    // Counts only the sections that get drawn; a single one has no neighbour, so its ring closes
    // without a gap.
    int sections = 0;
    for (const qreal v : m_values)
        sections += v > 0 ? 1 : 0;
    // The gap at the ring's middle radius between neighbours.
    const double gapDegrees = sections > 1 ? qRadiansToDegrees(m_gap / ((inner + outer) / 2)) : 0;
    double start = 90; // from the top, clockwise
    for (int i = 0; i < m_values.size(); ++i) {
        const double v = std::max(0.0, m_values[i]);
        if (!(v > 0))
            continue;
        // Values 1 and 3 sweep 90 and 270 degrees. With a 4 degree gap the first is drawn from 88
        // to 2 and the second from -2 to -268, which is 92, so half the gap falls on each side of
        // a border. A section narrower than the gap shrinks to nothing.
        const double sweep = v / total * 360.0;
        const double drawn = std::max(0.0, sweep - gapDegrees);
        const double from = start - gapDegrees / 2;
        QPainterPath section;
        section.arcMoveTo(outerBox, from);
        // Qt's positive angles run counter-clockwise, so the outer arc goes clockwise and the
        // inner one returns; arcTo adds the straight edge between them.
        section.arcTo(outerBox, from, -drawn);
        section.arcTo(innerBox, from - drawn, drawn);
        section.closeSubpath();
        // The index counts skipped values too, so a zero doesn't shift the colours of the sections
        // after it.
        const QColor color = i < m_colors.size() ? m_colors[i] : QColor();
        p->fillPath(section, color);
        start -= sweep;
    }
}

GradientBox::GradientBox(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &GradientBox::changed, this, [this] { update(); });
}

void GradientBox::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    Q_EMIT changed();
}

void GradientBox::paint(QPainter *p)
{
    if (m_colors.isEmpty())
        return;
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    const int n = int(m_colors.size());
    // Spreads the colours evenly, three of them at 0, 0.5 and 1; a single colour fills the whole
    // box.
    for (int i = 0; i < n; ++i)
        g.setColorAt(n > 1 ? double(i) / (n - 1) : 0, m_colors[i]);
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
}
