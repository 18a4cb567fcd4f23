#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The home page's two charts, drawn by the program itself: light enough that
// the page's first frame does not wait for a chart library.

// The monthly line: point i at x = i and y = its value, a curved (or
// straight) line with dots, the area below it shaded, horizontal grid lines
// from 0 up, one caption under each point and, while a point is touched, its
// money text. The dashboard and the finance panel draw their months with it.
class LineChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY changed)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor NOTIFY changed)
    Q_PROPERTY(QColor gridColor MEMBER m_gridColor NOTIFY changed)
    Q_PROPERTY(QColor captionColor MEMBER m_captionColor NOTIFY changed)
    Q_PROPERTY(QColor ringColor MEMBER m_ringColor NOTIFY changed)
    // Curved pieces between the points, or straight ones.
    Q_PROPERTY(bool curved MEMBER m_curved NOTIFY changed)
    // The opacity of the line's colour at the top of the shade below it.
    Q_PROPERTY(qreal shadeOpacity MEMBER m_shadeOpacity NOTIFY changed)
    // The touched point, -1 for none.
    Q_PROPERTY(int touched READ touched NOTIFY touchedChanged)
    // The tooltip's line of the touched point (the money text of its value).
    Q_PROPERTY(QString tooltipText READ tooltipText NOTIFY touchedChanged)

public:
    explicit LineChart(QQuickItem *parent = nullptr);

    QList<qreal> values() const;
    // A value that is not a finite number is drawn as 0.
    void setValues(const QList<qreal> &values);
    QStringList labels() const { return m_labels; }
    void setLabels(const QStringList &labels);
    int touched() const { return m_touched; }
    QString tooltipText() const;

    // The top of the vertical axis for these values (0 at the bottom).
    static double axisTop(const std::vector<double> &values);
    // Where point i lies in an item of this size.
    Q_INVOKABLE QPointF pointAt(int index) const;
    // The point nearest to x, or -1 without points.
    int nearest(double x) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();
    void touchedChanged();

protected:
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touch(int index);
    QRectF plotArea() const;

    std::vector<double> m_values;
    QStringList m_labels;
    QColor m_lineColor, m_gridColor, m_captionColor, m_ringColor;
    bool m_curved = true;
    qreal m_shadeOpacity = 0.13;
    int m_touched = -1;
};

// A donut: one section per value in its colour, 30 pixels thick around a
// hole of radius 36, 2-pixel gaps between sections (`gap`), no text.
class DonutChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(qreal holeRadius MEMBER m_hole NOTIFY changed)
    Q_PROPERTY(qreal thickness MEMBER m_thickness NOTIFY changed)
    Q_PROPERTY(qreal gap MEMBER m_gap NOTIFY changed)

public:
    explicit DonutChart(QQuickItem *parent = nullptr);

    QList<qreal> values() const { return m_values; }
    void setValues(const QList<qreal> &values);
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QList<qreal> m_values;
    QList<QColor> m_colors;
    qreal m_hole = 36;
    qreal m_thickness = 30;
    qreal m_gap = 2;
};

// A rounded box filled with a gradient from its top left to its bottom right
// corner through the given colours.
class GradientBox : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)

public:
    explicit GradientBox(QQuickItem *parent = nullptr);
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QList<QColor> m_colors;
    qreal m_radius = 0;
};
