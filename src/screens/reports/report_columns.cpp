/*
 * Works out the column widths of a report table from the columns' shares and the least width their
 * titles and cells need. Setters only mark the results as out of date and signal; widths() and
 * least() compute on the next read and keep the answer. Cell texts are measured once per weight
 * and cached, so new lines or a new table width measure only texts not seen before. share() then
 * divides the width, holding narrow columns at their least.
 */
#include "report_columns.h"

#include "report_lines.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The width of a text on one line in this font.
qreal oneLine(const QString &text, const QFont &font, bool designMetrics)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(designMetrics);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qreal widest = 0;
    layout.beginLayout();
    // A text with a line separator in it gives several lines even without wrapping, so the widest
    // one counts. The huge line width keeps the text from being limited by it.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e9);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// A word of signs alone ("%", "№", "₼"): it stays on the line of the word before it.
bool signsOnly(const QString &word)
{
    // True for an empty word as well, but words() skips empty parts before it asks.
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A group of a figure's digits after the first ("234" and "567,89" of "1 234 567,89").
bool digitGroup(const QString &word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit() || c == u',' || c == u'.'; })
        && !word.isEmpty() && word.front().isDigit();
}

// Splits a text at spaces into parts that must not be broken. "1 234 567,89 ₼" stays one part:
// "234" and "567,89" follow a digit, and "₼" is a sign. "Müqavilə № 12" gives "Müqavilə №" and
// "12", as the part before "12" ends in no digit.
QStringList words(const QString &text)
{
    QStringList out;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!out.isEmpty() && (signsOnly(word) || (digitGroup(word) && out.last().back().isDigit())))
            out.last() += QLatin1Char(' ') + word;
        else
            out << word;
    }
    return out;
}

// A pixel more than the text's own width: the label's layout rounds.
qreal withMargin(qreal width) { return std::ceil(width) + 1 + ReportColumns::cellMargin; }

} // namespace

// Passes the font already held through the setter, so that the bold variant is derived from it as
// well.
ReportColumns::ReportColumns(QObject *parent) : QObject(parent) { setCellFont(m_cellFont); }

void ReportColumns::changed()
{
    m_dirty = true;
    m_leastDirty = true;
    Q_EMIT widthsChanged();
}

void ReportColumns::cellsChanged()
{
    // The caches are keyed by text alone, so they must go whenever the font or the metrics change;
    // old widths would be returned otherwise.
    m_naturals[0].clear();
    m_naturals[1].clear();
    changed();
}

void ReportColumns::setLines(ReportLines *lines)
{
    if (lines == m_lines)
        return;
    // Without this, resets of the earlier model would still mark these widths as out of date.
    if (m_lines)
        disconnect(m_lines, nullptr, this, nullptr);
    m_lines = lines;
    if (lines) {
        // The same texts keep their measures.
        const auto again = [this] { changed(); };
        connect(lines, &QAbstractItemModel::modelReset, this, again);
        connect(lines, &QObject::destroyed, this, again);
    }
    changed();
}

void ReportColumns::setTotals(const QList<ReportCellValue> &totals)
{
    if (totals == m_totals)
        return;
    m_totals = totals;
    changed();
}

void ReportColumns::setCellFont(const QFont &font)
{
    // The weight test lets the constructor's call pass although the font is equal, as long as the
    // bold font is not set up.
    if (font == m_cellFont && m_boldCellFont.weight() == QFont::ExtraBold)
        return;
    m_cellFont = font;
    m_boldCellFont = font;
    m_boldCellFont.setWeight(QFont::ExtraBold);
    cellsChanged();
}

void ReportColumns::setWrap(bool on)
{
    if (on == m_wrap)
        return;
    m_wrap = on;
    changed();
}

void ReportColumns::setShares(const QList<qreal> &shares)
{
    if (shares == m_shares)
        return;
    m_shares = shares;
    changed();
}

void ReportColumns::setTitles(const QStringList &titles)
{
    if (titles == m_titles)
        return;
    m_titles = titles;
    changed();
}

void ReportColumns::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // This font measures only titles, which are not cached, so the cell measures can stay.
    changed();
}

void ReportColumns::setDesignMetrics(bool on)
{
    if (on == m_designMetrics)
        return;
    m_designMetrics = on;
    cellsChanged();
}

void ReportColumns::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    changed();
}

qreal ReportColumns::widestWord(const QString &title, const QFont &font, bool designMetrics)
{
    qreal widest = 0;
    for (const QString &word : words(title))
        widest = std::max(widest, oneLine(word, font, designMetrics));
    return widest;
}

QStringList ReportColumns::wholeParts(const QString &text) { return words(text); }

qreal ReportColumns::natural(const QString &text, bool bold) const
{
    // Index 1 holds the bold measures and index 0 the regular ones, as the same text is wider in
    // one than in the other.
    QHash<QString, qreal> &cache = m_naturals[bold ? 1 : 0];
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.insert(text, oneLine(text, bold ? m_boldCellFont : m_cellFont, m_designMetrics));
    return *it;
}

qreal ReportColumns::cellLeast(QStringView view, bool bold, bool dotted) const
{
    // A text of its own: the one asked for may lie in a buffer of lines that
    // a later report replaces.
    const QString text(view.data(), view.size());
    // A cell that does not wrap keeps its text to one line, cut with an
    // ellipsis where it is long.
    if (!m_wrap)
        return 0;
    const QStringList parts = wholeParts(text);
    qreal widest = 0;
    for (const QString &part : parts)
        widest = std::max(widest, natural(part, bold));
    // An empty cell asks for nothing. Otherwise a widest part of 40.2 becomes 41, plus 1, plus the
    // cell margin, and 14 more with a dot.
    return widest > 0 ? withMargin(widest) + (dotted ? 14 : 0) : 0;
}

const QList<qreal> &ReportColumns::least() const
{
    if (!m_leastDirty)
        return m_least;
    m_leastDirty = false;
    m_least.clear();
    // One entry for each share. A column without a title counts as an empty title and still gets
    // the margin.
    for (qsizetype i = 0; i < m_shares.size(); ++i)
        m_least << withMargin(widestWord(m_titles.value(i), m_font, m_designMetrics));
    // Raises a column's least width and does not lower it; cells beyond the last column are
    // ignored.
    const auto take = [this](qsizetype column, qreal width) {
        if (column < m_least.size())
            m_least[column] = std::max(m_least[column], width);
    };
    if (m_lines) {
        const PackedLines &lines = m_lines->lines();
        for (int row = 0, n = lines.size(); row < n; ++row)
            for (int i = 0, cells = lines.cellCount(row); i < cells; ++i)
                take(i, cellLeast(lines.text(row, i), lines.bold(row, i), lines.dotted(row, i)));
    }
    for (qsizetype i = 0; i < m_totals.size(); ++i) {
        const ReportCellValue &cell = m_totals[i];
        take(i, cellLeast(cell.text, cell.bold, cell.dot.isValid()));
    }
    return m_least;
}

qreal ReportColumns::leastWidth() const
{
    const QList<qreal> &all = least();
    return std::accumulate(all.begin(), all.end(), qreal(0));
}

// Divides width by shares without going under a column's least. Shares 1, 1, 2 with leasts 40, 10,
// 10 in width 100 would give 25, 25, 50; the first column is pinned at 40, and the remaining 60 is
// split 1 to 2, giving 40, 20, 40.
QList<qreal> ReportColumns::share(const QList<qreal> &shares, const QList<qreal> &least, qreal width)
{
    const qsizetype n = shares.size();
    const qreal all = std::accumulate(shares.begin(), shares.end(), qreal(0));
    QList<qreal> byShares;
    for (const qreal s : shares)
        byShares << (all > 0 ? s * width / all : 0);
    QList<bool> pinned(n, false);
    // Pinning a column shrinks what the others share, which may push another under its least, so
    // the pass repeats. Each repeat pins at least one more column, which ends the loop.
    while (true) {
        qreal free = width;
        qreal rest = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (pinned[i])
                free -= least.value(i);
            else
                rest += shares[i];
        }
        // The pinned columns alone need more than the width, so the plain shares are returned and
        // the leasts are given up.
        if (free < 0)
            return byShares;
        bool more = false;
        for (qsizetype i = 0; i < n; ++i) {
            // free and rest stay fixed during this pass, so the order of columns does not matter.
            // With no shares left to divide by, the column is pinned too.
            if (!pinned[i] && (rest <= 0 || shares[i] * free / rest < least.value(i))) {
                pinned[i] = true;
                more = true;
            }
        }
        if (more)
            continue;
        QList<qreal> out;
        // An unpinned column reaches this point only with rest above 0, so the division holds.
        for (qsizetype i = 0; i < n; ++i)
            out << (pinned[i] ? least.value(i) : shares[i] * free / rest);
        return out;
    }
}

QList<qreal> ReportColumns::widths() const
{
    if (!m_dirty)
        return m_widths;
    m_dirty = false;
    m_widths.clear();
    // Before the table has a width the list is empty; setWidth() marks it for another computation.
    if (m_width <= 0)
        return m_widths;
    // The table may grow past its given width: with 300 given and leasts adding up to 360, the
    // columns take 360.
    m_widths = share(m_shares, least(), std::max(m_width, leastWidth()));
    return m_widths;
}
