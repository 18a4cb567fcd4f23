#include "report_line_heights.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// Lays out a text as a wrapping label does; the height of its lines.
qreal layoutHeight(const QString &text, const QFont &font, bool designMetrics, qreal width, qreal *natural = nullptr)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(natural ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(designMetrics);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (natural) {
            line.setLineWidth(1e9);
            *natural = std::max(*natural, line.naturalTextWidth());
        } else {
            line.setLineWidth(std::max<qreal>(width, 0));
        }
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

ReportLineHeights::ReportLineHeights(QObject *parent)
    : QObject(parent)
{
    setFont(m_font);
}

void ReportLineHeights::changed(bool texts)
{
    if (texts) {
        m_natural[0].clear();
        m_natural[1].clear();
    }
    m_dirty = true;
    Q_EMIT heightsChanged();
}

void ReportLineHeights::setRows(const QVariantList &rows)
{
    m_rows = rows;
    changed(false); // the same texts keep their measures
}

void ReportLineHeights::setShares(const QVariantList &shares)
{
    if (shares == m_shares)
        return;
    m_shares = shares;
    changed(false);
}

void ReportLineHeights::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    changed(false);
}

void ReportLineHeights::setFont(const QFont &font)
{
    m_font = font;
    m_bold = font;
    m_bold.setWeight(QFont::ExtraBold);
    changed(true);
}

void ReportLineHeights::setDesignMetrics(bool on)
{
    if (on == m_designMetrics)
        return;
    m_designMetrics = on;
    changed(true);
}

const ReportLineHeights::Natural &ReportLineHeights::natural(const QString &text, bool bold) const
{
    QHash<QString, Natural> &cache = m_natural[bold ? 1 : 0];
    auto it = cache.find(text);
    if (it == cache.end()) {
        Natural n;
        n.height = layoutHeight(text, bold ? m_bold : m_font, m_designMetrics, 0, &n.width);
        it = cache.insert(text, n);
    }
    return *it;
}

qreal ReportLineHeights::textHeight(const QString &text, bool bold, qreal width) const
{
    const Natural &one = natural(text, bold);
    // A text that fits keeps its one line; only a longer one is laid out at
    // the width.
    if (one.width <= width)
        return one.height;
    return layoutHeight(text, bold ? m_bold : m_font, m_designMetrics, width);
}

QList<qreal> ReportLineHeights::heights() const
{
    if (!m_dirty)
        return m_heights;
    m_dirty = false;
    m_heights.clear();
    if (m_width <= 0)
        return m_heights;
    qreal sum = 0;
    QList<qreal> shares;
    for (const QVariant &s : m_shares) {
        shares << s.toReal();
        sum += shares.last();
    }
    const qreal unit = sum > 0 ? m_width / sum : 0;
    const QString textKey = QStringLiteral("text"), boldKey = QStringLiteral("bold"), dotKey = QStringLiteral("dot"),
                  cellsKey = QStringLiteral("cells");
    m_heights.reserve(m_rows.size());
    for (const QVariant &row : m_rows) {
        const QVariantList cells = row.toMap().value(cellsKey).toList();
        qreal line = minCell;
        for (int i = 0; i < cells.size(); ++i) {
            const QVariantMap cell = cells.at(i).toMap();
            const qreal width
                = shares.value(i) * unit - 6 - (cell.value(dotKey).isValid() ? 14 : 0);
            line = std::max(line, textHeight(cell.value(textKey).toString(), cell.value(boldKey).toBool(), width));
        }
        m_heights << line + linePadding;
    }
    return m_heights;
}
