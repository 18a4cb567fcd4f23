#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The widths of a report table's columns: each its share of the line's
// width, but never narrower than the widest word of its title in the
// titles' font (with the 6 pixels a cell keeps at its right), so that every
// title is drawn at the titles' size with its words whole; the other
// columns give way by their shares. Where the titles' words cannot all fit,
// the shares alone (a title then shrinks, see ReportTableCell).
class ReportColumns : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList shares READ shares WRITE setShares NOTIFY widthsChanged)
    Q_PROPERTY(QStringList titles READ titles WRITE setTitles NOTIFY widthsChanged)
    // The titles' font (a title cell's own font).
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY widthsChanged)
    // Whether the labels use the font's design metrics (the scene graph's own
    // text rendering does; the native one does not).
    Q_PROPERTY(bool designMetrics READ designMetrics WRITE setDesignMetrics NOTIFY widthsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthsChanged)
    // Empty until the width is known.
    Q_PROPERTY(QList<qreal> widths READ widths NOTIFY widthsChanged)

public:
    // What a cell's text leaves free at its right.
    static constexpr qreal cellMargin = 6;

    explicit ReportColumns(QObject *parent = nullptr);

    QVariantList shares() const { return m_shares; }
    void setShares(const QVariantList &shares);
    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool designMetrics() const { return m_designMetrics; }
    void setDesignMetrics(bool on);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    QList<qreal> widths() const;

    // The widths of columns of these shares and least widths in a line this
    // wide: the shares of the width where they give every column its least
    // width; else the columns that would be narrower at their least width and
    // the others sharing the rest by their shares; the shares alone when the
    // least widths add up to more than the width.
    static QList<qreal> share(const QList<qreal> &shares, const QList<qreal> &least, qreal width);
    // The width of the widest word of a title in this font.
    static qreal widestWord(const QString &title, const QFont &font, bool designMetrics);

Q_SIGNALS:
    void widthsChanged();

private:
    void changed();

    QVariantList m_shares;
    QStringList m_titles;
    QFont m_font;
    bool m_designMetrics = true;
    qreal m_width = 0;
    mutable QList<qreal> m_widths;
    mutable bool m_dirty = true;
};
