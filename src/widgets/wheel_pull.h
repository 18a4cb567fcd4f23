#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QWheelEvent;

// The pull-down gesture of a list made with a mouse wheel or a touchpad:
// turning the wheel upwards by one notch while the list stands still at its
// top pulls it as far as `threshold` and asks for a refresh, as a person
// turns a wheel; a notch turned again after a rest asks again. A touchpad's
// slide of two fingers down (or a wheel that turns in parts of a notch)
// gathers its distance up to `threshold`. The distance falls back to
// nothing when the wheel rests for a moment, turns the other way, or the
// list leaves its top. It only watches the list's wheel events and never
// takes them. PullToRefresh shows `pull` as it shows a drag.
class WheelPull : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged)

public:
    // A wheel's notch: 120 eighths of a degree, the whole pull.
    static constexpr int notchAngle = 120;
    // The rest after which the gathered distance is dropped, and after a
    // refresh the rest that must pass before the wheel can gather again (so
    // that a touchpad's coasting, or the quick notches of one turn, do not
    // ask twice).
    static constexpr int restMs = 350;

    explicit WheelPull(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    qreal pull() const { return m_pull; }

    // One wheel event over the list; answers whether it asked for a refresh.
    bool take(const QWheelEvent &event);

Q_SIGNALS:
    void flickableChanged();
    void thresholdChanged();
    void enabledChanged();
    void pullChanged();
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPull(qreal pull);
    bool atRest() const;

    QPointer<QQuickItem> m_flickable;
    qreal m_threshold = 72;
    bool m_enabled = true;
    qreal m_pull = 0;
    bool m_spent = false; // a refresh was asked in this turn of the wheel
    QTimer m_rest;
};
