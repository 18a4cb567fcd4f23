#include "report_lines.h"

#include <limits>

#include "errors.h"

QVariantMap TableCell::toVariant() const
{
    QVariantMap m {{QStringLiteral("text"), text}};
    if (bold)
        m.insert(QStringLiteral("bold"), true);
    if (muted)
        m.insert(QStringLiteral("muted"), true);
    if (paint == Paint::Text)
        m.insert(QStringLiteral("color"), QVariant::fromValue(QColor::fromRgba(color)));
    else if (paint == Paint::Dot)
        m.insert(QStringLiteral("dot"), QVariant::fromValue(QColor::fromRgba(color)));
    return m;
}

// ------------------------------------------------------------ PackedLines

quint16 PackedLines::lookOf(const TableCell &cell)
{
    const Look look {cell.bold, cell.muted, cell.paint, cell.paint == TableCell::Paint::None ? QRgb(0) : cell.color};
    const qsizetype at = m_looks.indexOf(look);
    if (at >= 0)
        return quint16(at);
    // The looks come from the palette's few colours.
    if (m_looks.size() > std::numeric_limits<quint16>::max())
        throw AppError(QStringLiteral("Cədvəldə çox rəng var"));
    m_looks << look;
    return quint16(m_looks.size() - 1);
}

void PackedLines::add(std::initializer_list<TableCell> cells, std::optional<QColor> tint)
{
    for (const TableCell &c : cells) {
        if (qsizetype(m_text.size()) + c.text.size() > qsizetype(std::numeric_limits<quint32>::max()))
            throw AppError(QStringLiteral("Cədvəl çox böyükdür"));
        m_text += c.text;
        m_start.push_back(quint32(m_text.size()));
        m_look.push_back(lookOf(c));
    }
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

QStringView PackedLines::text(int line, int column) const
{
    const quint32 cell = m_firstCell[line] + quint32(column);
    return QStringView(m_text).sliced(m_start[cell], m_start[cell + 1] - m_start[cell]);
}

TableCell PackedLines::cell(int line, int column) const
{
    const Look &l = look(line, column);
    return {text(line, column).toString(), l.bold, l.muted, l.paint, l.color};
}

std::optional<QColor> PackedLines::tint(int line) const
{
    const QRgba64 t = m_tint[line];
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
    case CellsRole: {
        QVariantList cells;
        const int n = m_lines.cellCount(row);
        cells.reserve(n);
        for (int i = 0; i < n; ++i)
            cells << m_lines.cell(row, i).toVariant();
        return cells;
    }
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
    const bool countChanges = lines.size() != m_lines.size();
    lines.squeeze();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

QVariantMap ReportLines::line(int row) const
{
    QVariantMap m;
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (const QVariant v = data(at, it.key()); v.isValid())
            m.insert(QString::fromUtf8(it.value()), v);
    return m;
}
