#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "report_shapes.h"

class ReportLines;

// The widths of a report table's columns: each its share of the line's
// width, but never narrower than what it must show whole: the widest word of
// its title in the titles' font, and, where the lines wrap, in the cells'
// font the widest word of every cell of its lines and of the totals: a
// contract number, an amount with the groups of its digits and its sign, a
// name's longest word (see wholeParts); each with the 6 pixels a cell keeps
// at its right (and the dot's 14 where a cell has one). The other columns
// give way by their shares. Where even those least widths do not fit in the
// line, the line is as wide as they need (`leastWidth`), and the table
// scrolls sideways.
class ReportColumns : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> shares READ shares WRITE setShares NOTIFY widthsChanged)
    Q_PROPERTY(QStringList titles READ titles WRITE setTitles NOTIFY widthsChanged)
    // The titles' font (a title cell's own font).
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY widthsChanged)
    // Whether the labels use the font's design metrics (the scene graph's own
    // text rendering does; the native one does not).
    Q_PROPERTY(bool designMetrics READ designMetrics WRITE setDesignMetrics NOTIFY widthsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthsChanged)
    // The table's lines and its totals, in the cells' font (a cell's own font; bold cells in its extra-bold weight);
    // whether the lines wrap.
    Q_PROPERTY(ReportLines *lines READ lines WRITE setLines NOTIFY widthsChanged)
    Q_PROPERTY(QList<ReportCellValue> totals READ totals WRITE setTotals NOTIFY widthsChanged)
    Q_PROPERTY(QFont cellFont READ cellFont WRITE setCellFont NOTIFY widthsChanged)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY widthsChanged)
    // Empty until the width is known.
    Q_PROPERTY(QList<qreal> widths READ widths NOTIFY widthsChanged)
    // The narrowest line that shows every column's least width.
    Q_PROPERTY(qreal leastWidth READ leastWidth NOTIFY widthsChanged)

public:
    // What a cell's text leaves free at its right.
    static constexpr qreal cellMargin = 6;

    explicit ReportColumns(QObject *parent = nullptr);

    QList<qreal> shares() const { return m_shares; }
    void setShares(const QList<qreal> &shares);
    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool designMetrics() const { return m_designMetrics; }
    void setDesignMetrics(bool on);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    ReportLines *lines() const { return m_lines; }
    void setLines(ReportLines *lines);
    QList<ReportCellValue> totals() const { return m_totals; }
    void setTotals(const QList<ReportCellValue> &totals);
    QFont cellFont() const { return m_cellFont; }
    void setCellFont(const QFont &font);
    bool wrap() const { return m_wrap; }
    void setWrap(bool on);
    QList<qreal> widths() const;
    qreal leastWidth() const;

    // The widths of columns of these shares and least widths in a line this
    // wide: the shares of the width where they give every column its least
    // width; else the columns that would be narrower at their least width and
    // the others sharing the rest by their shares; the shares alone when the
    // least widths add up to more than the width.
    static QList<qreal> share(const QList<qreal> &shares, const QList<qreal> &least, qreal width);
    // The width of the widest word of a title in this font.
    static qreal widestWord(const QString &title, const QFont &font, bool designMetrics);
    // The parts of a text that a line never breaks: its words, a word of
    // signs alone kept with the word before it ("Günlük %", "12,50 ₼"), and
    // the groups of a figure's digits kept together ("1 234 567,89 ₼").
    static QStringList wholeParts(const QString &text);

Q_SIGNALS:
    void widthsChanged();

private:
    void changed();
    void cellsChanged();
    // Every column's least width.
    const QList<qreal> &least() const;
    qreal cellLeast(QStringView text, bool bold, bool dotted) const;
    qreal natural(const QString &text, bool bold) const;

    QList<qreal> m_shares;
    QStringList m_titles;
    QFont m_font;
    bool m_designMetrics = true;
    qreal m_width = 0;
    QPointer<ReportLines> m_lines;
    QList<ReportCellValue> m_totals;
    QFont m_cellFont, m_boldCellFont;
    bool m_wrap = false;
    mutable QHash<QString, qreal> m_naturals[2]; // by the cells' weight: plain, bold
    mutable QList<qreal> m_least;
    mutable bool m_leastDirty = true;
    mutable QList<qreal> m_widths;
    mutable bool m_dirty = true;
};
