#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QWheelEvent;

// Scrolls a list that runs sideways with the mouse wheel and the touchpad:
// a wheel's notch, vertical or horizontal (Shift held or not), moves it by
// `notchPixels`; a touchpad's slide by its pixels, along its larger axis.
// Turning the wheel upwards or to the left moves the list back towards its
// first entries. The list keeps its drag; it takes the wheel only while its
// entries do not all fit.
class WheelAcross : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    static constexpr qreal notchPixels = 76;

    explicit WheelAcross(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // The list's position after one wheel event: contentX moved within its
    // bounds (originX to originX + contentWidth - width).
    static qreal scrolled(qreal contentX, qreal originX, qreal contentWidth, qreal width, const QWheelEvent &event);

Q_SIGNALS:
    void flickableChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_flickable;
};
