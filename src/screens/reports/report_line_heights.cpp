/*
 * Works out how tall each line of a wrapping report table is, on demand. A setter stores its
 * input, marks the result stale and emits heightsChanged; the next call of heights() walks the
 * packed lines, asks textHeight() for each cell and keeps the tallest. One-line measures are
 * cached per text and weight, so a change of width needs a new layout only for texts that do not
 * fit, while a change of font or metrics empties that cache.
 */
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
    // `natural` picks the mode: given, the text is not wrapped and its widest line is reported
    // through it; null, the text wraps at `width`.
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
            // A column narrower than its margins asks for a negative width: 10 wide with a dot
            // leaves 10 - 6 - 14 = -10, laid out as 0.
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
    // Goes through the setter so that m_bold gets its extra-bold weight even if no font is ever
    // set; this is also why setFont() must not return early for an equal font.
    setFont(m_font);
}

// `texts` tells whether the one-line measures are void too. Lines, shares and widths do not affect
// them.
void ReportLineHeights::changed(bool texts)
{
    if (texts) {
        m_natural[0].clear();
        m_natural[1].clear();
    }
    m_dirty = true;
    Q_EMIT heightsChanged();
}

void ReportLineHeights::setLines(ReportLines *lines)
{
    if (lines == m_lines)
        return;
    // Otherwise a replaced model that lives on would still mark the heights stale at each of its
    // resets.
    if (m_lines)
        disconnect(m_lines, nullptr, this, nullptr);
    m_lines = lines;
    if (lines) {
        // The same texts keep their measures.
        const auto again = [this] { changed(false); };
        connect(lines, &QAbstractItemModel::modelReset, this, again);
        // By the time this signal comes the QPointer is already null, so the next heights() finds
        // no lines.
        connect(lines, &QObject::destroyed, this, again);
    }
    changed(false);
}

void ReportLineHeights::setShares(const QList<qreal> &shares)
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

void ReportLineHeights::setWidths(const QList<qreal> &widths)
{
    if (widths == m_widths)
        return;
    m_widths = widths;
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

// The reference points into the hash and holds only until the next insert or clear, so use it at
// once.
const ReportLineHeights::Natural &ReportLineHeights::natural(const QString &text, bool bold) const
{
    QHash<QString, Natural> &cache = m_natural[bold ? 1 : 0];
    auto it = cache.find(text);
    if (it == cache.end()) {
        Natural n;
        n.height = layoutHeight(text, bold ? m_bold : m_font, m_designMetrics, 0, &n.width);
        // A text of its own: the one asked for may lie in a buffer of lines
        // that a later report replaces.
        it = cache.insert(QString(text.constData(), text.size()), n);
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
    // Cleared before the width is checked: the empty result is kept as well, until setWidth()
    // marks it stale.
    m_dirty = false;
    m_heights.clear();
    if (m_width <= 0)
        return m_heights;
    qreal sum = 0;
    const QList<qreal> &shares = m_shares;
    for (const qreal s : shares)
        sum += s;
    // Shares 1, 2, 3 in a width of 600 give a unit of 100 and cells of 100, 200 and 300; shares
    // adding up to 0 give cells of width 0.
    const qreal unit = sum > 0 ? m_width / sum : 0;
    const int n = m_lines ? m_lines->count() : 0;
    m_heights.reserve(n);
    for (int row = 0; row < n; ++row) {
        const PackedLines &lines = m_lines->lines();
        qreal line = minCell;
        for (int i = 0, cells = lines.cellCount(row); i < cells; ++i) {
            const qreal cell = i < m_widths.size() ? m_widths[i] : shares.value(i) * unit;
            const qreal width = cell - 6 - (lines.dotted(row, i) ? 14 : 0);
            // The text where it lies: the measures' cache copies the texts it keeps.
            const QStringView text = lines.text(row, i);
            line = std::max(line, textHeight(QString::fromRawData(text.data(), text.size()), lines.bold(row, i), width));
        }
        // Cells 18 and 34 high make a line of 34 + 20 = 54; a line without cells is 38.
        m_heights << line + linePadding;
    }
    return m_heights;
}
