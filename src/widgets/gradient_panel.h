#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded panel filled with a gradient between two colours, across or
// down, with an optional border inside its edge (the contract page's pay
// card, the balance report's banner). It is painted the same way under every
// renderer: the software renderer draws a Rectangle's gradient with jagged
// corners (it smooths the corners of a plain colour only). Its children
// stand on it as on a Rectangle.
//   GradientPanel { radius: 20; from: App.moneyInGreen; to: App.brightGreen; Label { ... } }
class GradientPanel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor from READ from WRITE setFrom NOTIFY lookChanged)
    Q_PROPERTY(QColor to READ to WRITE setTo NOTIFY lookChanged)
    // Qt.Horizontal (from the left edge to the right one, the default) or Qt.Vertical.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY lookChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)

public:
    explicit GradientPanel(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor from() const { return m_from; }
    void setFrom(const QColor &colour);
    QColor to() const { return m_to; }
    void setTo(const QColor &colour);
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &colour);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    template<typename T> void change(T &field, const T &value);

    qreal m_radius = 0;
    QColor m_from = Qt::white;
    QColor m_to = Qt::white;
    Qt::Orientation m_orientation = Qt::Horizontal;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
};
