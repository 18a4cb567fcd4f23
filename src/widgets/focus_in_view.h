#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Keeps the item with the keyboard focus in sight: whenever the focus of
// `window` moves (Tab, Shift+Tab, a form that focuses a field), every view
// that scrolls around the focused item (a Flickable, a ScrollView's, a list,
// a sheet's body) is moved as little as needed to show it whole, with a
// little room around it (none in a list that snaps to its items, so that no
// part of the next item shows), innermost view first. A focus that the pointer gave
// is left where it is (the user is pointing at it), and so are views that
// their owner positions (not interactive, or a list held to its current
// item, such as a SwipeView's).
//   AppWindow { FocusInView { target: window } }
class FocusInView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    // The room shown around the focused item where the view has it.
    static constexpr qreal margin = 16;

    explicit FocusInView(QObject *parent = nullptr);

    QQuickWindow *target() const { return m_target; }
    void setTarget(QQuickWindow *target);

    // How far a view's offset along one axis moves to show the span
    // [itemStart, itemEnd] inside [viewStart, viewStart + viewLength]: 0 when
    // it already lies inside; otherwise the least move that shows it with up
    // to `room` on both sides. A span longer than the view moves only when it
    // lies wholly outside, to show its nearer end.
    static qreal shift(qreal viewStart, qreal viewLength, qreal itemStart, qreal itemEnd, qreal room);
    // The offset kept within the view's bounds [lowest, highest] (the lowest
    // wins when the content is shorter than the view).
    static qreal clamp(qreal offset, qreal lowest, qreal highest);

    // Moves the views around `item` so that it is seen; used on each change
    // of focus.
    static void reveal(QQuickItem *item);

Q_SIGNALS:
    void targetChanged();

private:
    void focusMoved();

    QPointer<QQuickWindow> m_target;
    QMetaObject::Connection m_watch;
    QPointer<QQuickItem> m_last; // the item that had the focus last
};
