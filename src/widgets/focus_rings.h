#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

// Shows the keyboard focus on every button of a window as the chips show
// it: the first time the focus reaches a button (a push button, a tool
// button, a switch, a check box, a drop-down, a button that draws itself),
// a FocusRing is given to it, which is seen while the focus that came by
// Tab stays there. A button that carries its own ring keeps it alone; the
// entries of a menu, which show the focus by their highlight, get none, nor
// does a control that declares `readonly property bool drawsOwnFocus: true`
// (the drop-down of a form field, whose box turns amber).
//   AppWindow { FocusRings { target: window } }
class FocusRings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    // How far the ring lies outside what it goes round, as FocusRing draws it.
    static constexpr qreal outside = 3;

    explicit FocusRings(QObject *parent = nullptr);
    ~FocusRings() override;

    QQuickWindow *target() const { return m_target; }
    void setTarget(QQuickWindow *target);

    // Whether the control is one that gets a ring from the window.
    static bool wants(const QQuickItem *control);
    // The FocusRing that shows the control's focus, or null.
    static QQuickItem *ringOf(const QQuickItem *control);
    // What the ring goes round: the box that the control draws (its background,
    // when that is a rectangle: a Material button's lies inside its own
    // height), else the control; how far outside it the ring lies, and the
    // ring's corner radius for it. A tool button, a round button, whose box
    // draws no edge, and a tab are ringed on their box's edge, inside the
    // box: the ring is whole also where they stand at the window's edge.
    static QQuickItem *outlineOf(QQuickItem *control);
    static qreal outsideOf(QQuickItem *control, QQuickItem *outline);
    static qreal radiusFor(QQuickItem *control, QQuickItem *outline);

    // Gives the control its ring when it has none; answers the ring.
    QQuickItem *ring(QQuickItem *control);

Q_SIGNALS:
    void targetChanged();

private:
    void focusMoved();

    QPointer<QQuickWindow> m_target;
    QMetaObject::Connection m_watch;
    QQmlComponent *m_component = nullptr;
};
