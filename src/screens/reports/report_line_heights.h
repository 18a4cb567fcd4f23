#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "report_lines.h"

// The height of every line of a report table whose cells wrap, from the
// cells' text layout, before any line is made: the table's row window then
// places every line exactly from the start, and making the lines above the
// visible part (while scrolling up) moves nothing.
//
// A line is laid out as ReportTableRow lays it: each cell as wide as
// `widths` says, else its share of `width` (the line's width), its text 6 pixels narrower (and 14
// more with a dot), wrapped at word boundaries or anywhere, in `font` (bold
// cells in its extra-bold weight); a cell is at least 18 high, and a line 20
// higher than its highest cell.
class ReportLineHeights : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The table's lines, as the report states make them; read again whenever they change.
    Q_PROPERTY(ReportLines *lines READ lines WRITE setLines NOTIFY heightsChanged)
    Q_PROPERTY(QList<qreal> shares READ shares WRITE setShares NOTIFY heightsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY heightsChanged)
    // The cells' widths where the table gives them (ReportColumns); empty: by their shares.
    Q_PROPERTY(QList<qreal> widths READ widths WRITE setWidths NOTIFY heightsChanged)
    // The cells' font (a cell's label's own font).
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY heightsChanged)
    // Whether the labels use the font's design metrics (the scene graph's own
    // text rendering does; the native one does not).
    Q_PROPERTY(bool designMetrics READ designMetrics WRITE setDesignMetrics NOTIFY heightsChanged)
    Q_PROPERTY(QList<qreal> heights READ heights NOTIFY heightsChanged)

public:
    static constexpr qreal minCell = 18;
    static constexpr qreal linePadding = 20;

    explicit ReportLineHeights(QObject *parent = nullptr);

    ReportLines *lines() const { return m_lines; }
    void setLines(ReportLines *lines);
    QList<qreal> shares() const { return m_shares; }
    void setShares(const QList<qreal> &shares);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    QList<qreal> widths() const { return m_widths; }
    void setWidths(const QList<qreal> &widths);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool designMetrics() const { return m_designMetrics; }
    void setDesignMetrics(bool on);
    // Empty until the width is known.
    QList<qreal> heights() const;

    // The height of a text laid out at this width (several lines when it
    // does not fit on one).
    qreal textHeight(const QString &text, bool bold, qreal width) const;

Q_SIGNALS:
    void heightsChanged();

private:
    struct Natural
    {
        qreal width = 0;  // on one line
        qreal height = 0; // of that line
    };
    const Natural &natural(const QString &text, bool bold) const;
    void changed(bool texts);

    QPointer<ReportLines> m_lines;
    QList<qreal> m_shares;
    qreal m_width = 0;
    QList<qreal> m_widths;
    QFont m_font, m_bold;
    bool m_designMetrics = true;
    mutable QHash<QString, Natural> m_natural[2]; // by weight: plain, bold
    mutable QList<qreal> m_heights;
    mutable bool m_dirty = true;
};
