/*
 * Keeps a report table's cells in shared flat buffers and serves them as a list model.
 * PackedLines::add() appends each cell's text, end offset and look index, then closes the line
 * with its tint and the index of the next line's first cell, so a cell is found by adding its
 * column to its line's first cell. setLines() moves a filled PackedLines into the model within a
 * reset, and the values for a role are built anew from the buffers at each request.
 */
#include "report_lines.h"

#include <limits>

#include "errors.h"

// ------------------------------------------------------------ PackedLines

quint16 PackedLines::lookOf(const ReportCellValue &cell)
{
    // An invalid colour is stored as 0 with its flag off, so cells without a colour share one
    // look.
    const Look look {cell.bold, cell.muted, cell.color.isValid(), cell.dot.isValid(),
        cell.color.isValid() ? cell.color.rgba() : QRgb(0), cell.dot.isValid() ? cell.dot.rgba() : QRgb(0)};
    const qsizetype at = m_looks.indexOf(look);
    if (at >= 0)
        return quint16(at);
    // The looks come from the palette's few colours.
    if (m_looks.size() > std::numeric_limits<quint16>::max())
        throw AppError(QStringLiteral("Cədvəldə çox rəng var"));
    // At 65535 looks the check still passes, and the new index 65535 is the largest a quint16
    // holds.
    m_looks << look;
    return quint16(m_looks.size() - 1);
}

void PackedLines::add(std::initializer_list<ReportCellValue> cells, std::optional<QColor> tint)
{
    for (const ReportCellValue &c : cells) {
        // Tested before the append, because the end offset stored below must fit in 32 bits.
        if (qsizetype(m_text.size()) + c.text.size() > qsizetype(std::numeric_limits<quint32>::max()))
            throw AppError(QStringLiteral("Cədvəl çox böyükdür"));
        m_text += c.text;
        // Each end is also the next cell's start: the texts "AB", "" and "CDE" make m_start 0, 2,
        // 2, 5.
        m_start.push_back(quint32(m_text.size()));
        m_look.push_back(lookOf(c));
    }
    // Lines of 3 and 2 cells make m_firstCell 0, 3, 5, so cellCount(1) is 5 - 3 = 2.
    m_firstCell.push_back(quint32(m_look.size()));
    m_tint.push_back(tint ? tint->rgba64() : QRgba64::fromRgba64(0));
}

void PackedLines::squeeze()
{
    m_text.squeeze();
    m_start.shrink_to_fit();
    m_look.shrink_to_fit();
    m_firstCell.shrink_to_fit();
    m_tint.shrink_to_fit();
    m_looks.squeeze();
}

// The view points into m_text and holds only until the lines are changed or replaced. Line and
// column are not checked here; callers keep them in range.
QStringView PackedLines::text(int line, int column) const
{
    const quint32 cell = m_firstCell[line] + quint32(column);
    return QStringView(m_text).sliced(m_start[cell], m_start[cell + 1] - m_start[cell]);
}

ReportCellValue PackedLines::cell(int line, int column) const
{
    const Look &l = look(line, column);
    ReportCellValue c;
    c.text = text(line, column).toString();
    c.bold = l.bold;
    c.muted = l.muted;
    if (l.colored)
        c.color = QColor::fromRgba(l.color);
    if (l.dotted)
        c.dot = QColor::fromRgba(l.dot);
    return c;
}

std::optional<QColor> PackedLines::tint(int line) const
{
    const QRgba64 t = m_tint[line];
    // A tint added with an alpha of 0 therefore also reads back as none.
    if (t.isTransparent())
        return std::nullopt;
    return QColor::fromRgba64(t);
}

// ------------------------------------------------------------ ReportLines

ReportLines::ReportLines(QObject *parent) : QAbstractListModel(parent) { }

int ReportLines::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_lines.size(); }

QVariant ReportLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_lines.size())
        return {};
    const int row = index.row();
    switch (role) {
    case CellsRole:
        return QVariant::fromValue(cells(row));
    case TintRole:
        if (const std::optional<QColor> tint = m_lines.tint(row))
            return QVariant::fromValue(*tint);
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportLines::roleNames() const { return {{CellsRole, "cells"}, {TintRole, "tint"}}; }

void ReportLines::setLines(PackedLines lines)
{
    // Compared before the move replaces m_lines; the signal waits until after the reset, so its
    // listeners read the new count.
    const bool countChanges = lines.size() != m_lines.size();
    lines.squeeze();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

QList<ReportCellValue> ReportLines::cells(int row) const
{
    QList<ReportCellValue> out;
    if (row < 0 || row >= m_lines.size())
        return out;
    const int n = m_lines.cellCount(row);
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << m_lines.cell(row, i);
    return out;
}

QVariantMap ReportLines::line(int row) const
{
    QVariantMap m;
    // A row outside the model gives an invalid index, for which data() returns nothing, and the
    // map stays empty.
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (const QVariant v = data(at, it.key()); v.isValid())
            m.insert(QString::fromUtf8(it.value()), v);
    return m;
}
