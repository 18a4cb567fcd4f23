#include "focus_in_view.h"

#include "focus_return.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QVarLengthArray>
#include <algorithm>

namespace {

// A view of this kind is positioned by its owner: a list held to its current
// item (QQuickItemView::StrictlyEnforceRange), as a SwipeView's is.
constexpr int strictlyEnforceRange = 2;

bool movable(const QQuickItem *view)
{
    return view->property("interactive").toBool()
        && view->property("highlightRangeMode").toInt() != strictlyEnforceRange;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A list that comes to rest on its items' edges (snapMode other than
// ListView.NoSnap), such as the shell's entries: it shows an item whole at
// its edge, with no room that would show a part of the next one.
bool snaps(const QQuickItem *view)
{
    const QVariant mode = view->property("snapMode");
    return mode.isValid() && mode.toInt() != 0;
}

// Moves the view along one axis so that `wanted` (in scene coordinates) is seen.
void moveAxis(QQuickItem *view, const QRectF &wanted, bool vertical)
{
    const QRectF at = view->mapRectFromScene(wanted);
    const qreal length = vertical ? view->height() : view->width();
    const qreal by = FocusInView::shift(0, length, vertical ? at.top() : at.left(),
                                        vertical ? at.bottom() : at.right(), snaps(view) ? 0 : FocusInView::margin);
    if (by == 0)
        return;
    const char *offsetName = vertical ? "contentY" : "contentX";
    const qreal offset = view->property(offsetName).toReal();
    const qreal origin = view->property(vertical ? "originY" : "originX").toReal();
    const qreal extent = view->property(vertical ? "contentHeight" : "contentWidth").toReal();
    const qreal before = view->property(vertical ? "topMargin" : "leftMargin").toReal();
    const qreal after = view->property(vertical ? "bottomMargin" : "rightMargin").toReal();
    const qreal to = FocusInView::clamp(offset + by, origin - before, origin + extent + after - length);
    if (qFuzzyCompare(to + 1, offset + 1))
        return;
    QMetaObject::invokeMethod(view, "cancelFlick");
    view->setProperty(offsetName, to);
}

} // namespace

FocusInView::FocusInView(QObject *parent)
    : QObject(parent)
{
}

void FocusInView::setTarget(QQuickWindow *target)
{
    if (target == m_target)
        return;
    disconnect(m_watch);
    m_target = target;
    m_last = nullptr;
    if (m_target)
        m_watch = connect(m_target, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::focusMoved);
    Q_EMIT targetChanged();
}

qreal FocusInView::shift(qreal viewStart, qreal viewLength, qreal itemStart, qreal itemEnd, qreal room)
{
    const qreal viewEnd = viewStart + viewLength;
    if (itemStart >= viewStart && itemEnd <= viewEnd)
        return 0;
    const qreal length = itemEnd - itemStart;
    if (length >= viewLength) {
        if (itemEnd > viewStart && itemStart < viewEnd)
            return 0; // part of it is seen, and no move shows more of it whole
        return itemStart >= viewEnd ? itemStart - viewStart : itemEnd - viewEnd;
    }
    const qreal around = std::min(room, (viewLength - length) / 2);
    if (itemStart < viewStart)
        return itemStart - around - viewStart;
    return itemEnd + around - viewEnd;
}

qreal FocusInView::clamp(qreal offset, qreal lowest, qreal highest)
{
    return std::max(lowest, std::min(offset, highest));
}

void FocusInView::reveal(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    // The views it lies in, innermost first; each shows what the views inside
    // it let through.
    QVarLengthArray<QQuickItem *, 4> inner;
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content || !content->isAncestorOf(item))
            continue; // the focus is on a part of the view itself, such as its scroll bar
        if (movable(view)) {
            for (const bool vertical : {true, false}) {
                QRectF wanted = sceneRect(item);
                for (const QQuickItem *in : inner)
                    wanted = wanted.intersected(sceneRect(in));
                if (wanted.isEmpty())
                    return;
                moveAxis(view, wanted, vertical);
            }
        }
        inner.append(view);
    }
}

void FocusInView::focusMoved()
{
    QQuickItem *item = m_target ? m_target->activeFocusItem() : nullptr;
    // No focus (the window was left), or the focus given back to where it was
    // when the window is shown again: nothing moved.
    if (!item || item == m_last)
        return;
    m_last = item;
    // A press of the pointer gave it: it is where the user points. Given back
    // by a popup that closed: it is where the user left it.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || FocusReturn::returning(item))
        return;
    reveal(item);
}
