#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QRgba64>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <initializer_list>
#include <optional>
#include <vector>

#include "report_shapes.h"

// The lines of one report table, packed for tables of thousands of lines:
// the texts of all cells in one buffer, each cell its start in it and the
// index of its look (bold, muted, colour) among the few looks of the table,
// each line its first cell and its tint.
class PackedLines
{
public:
    // A line: its cells and its tint (none: the line's background shows).
    void add(std::initializer_list<ReportCellValue> cells, std::optional<QColor> tint = std::nullopt);
    // Gives back what the buffers hold beyond their contents (once all lines are in).
    void squeeze();

    int size() const { return int(m_tint.size()); }
    bool isEmpty() const { return m_tint.empty(); }
    int cellCount(int line) const { return int(m_firstCell[line + 1] - m_firstCell[line]); }
    QStringView text(int line, int column) const;
    bool bold(int line, int column) const { return look(line, column).bold; }
    bool dotted(int line, int column) const { return look(line, column).dotted; }
    ReportCellValue cell(int line, int column) const;
    std::optional<QColor> tint(int line) const;

private:
    struct Look
    {
        bool bold = false;
        bool muted = false;
        bool colored = false; // the text in `color`
        bool dotted = false;  // a dot in `dot`
        QRgb color = 0;
        QRgb dot = 0;
        bool operator==(const Look &) const = default;
    };
    const Look &look(int line, int column) const { return m_looks[m_look[m_firstCell[line] + column]]; }
    quint16 lookOf(const ReportCellValue &cell);

    QString m_text;
    std::vector<quint32> m_start {0};     // per cell its text's start; one more at the end
    std::vector<quint16> m_look;          // per cell, in m_looks
    std::vector<quint32> m_firstCell {0}; // per line its first cell; one more at the end
    std::vector<QRgba64> m_tint;          // per line; fully transparent: no tint
    QList<Look> m_looks;
};

// The lines of a report table below its headers, for the table's row window:
// roles `cells` (a list of reportCell) and `tint` (a colour; undefined for
// none), made when a line is asked for.
class ReportLines : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the lines of a report state's table")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CellsRole = Qt::UserRole + 1, TintRole };

    explicit ReportLines(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return m_lines.size(); }

    void setLines(PackedLines lines);
    const PackedLines &lines() const { return m_lines; }
    // A line as a map of its roles, a role without a value left out (tests
    // and the state classes).
    QVariantMap line(int row) const;
    // A line's cells (none beyond the lines).
    QList<ReportCellValue> cells(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    PackedLines m_lines;
};
