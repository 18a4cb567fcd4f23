#include "window_keys.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QQuickItem>
#include <algorithm>

#include "dialog_keys.h"

namespace {

// The role an item gives itself with Accessible.role: its attached object is
// a child of the item.
int accessibleRole(const QQuickItem *item)
{
    for (const QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("role").toInt();
    return -1;
}

bool tabKey(const QKeyEvent &key)
{
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Tab && mods == Qt::NoModifier)
        || (key.key() == Qt::Key_Backtab && (mods == Qt::ShiftModifier || mods == Qt::NoModifier))
        || (key.key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
}


bool forwardTab(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
}

// The list views (ListView, GridView): their delegates are children of their
// content item, made only near the part in sight, in no order of their own.

QQuickItem *contentOf(const QQuickItem *view) { return view->property("contentItem").value<QQuickItem *>(); }

// A list held to its current item (QQuickItemView::StrictlyEnforceRange), as
// a SwipeView's pages are, is left to its owner: its rows are pages.
constexpr int strictlyEnforceRange = 2;

bool isView(const QQuickItem *item)
{
    return item && item->inherits("QQuickItemView")
        && item->property("highlightRangeMode").toInt() != strictlyEnforceRange;
}

// The row of the view at this delegate, or -1 (a header, a footer, a
// section's heading).
int indexOf(QQuickItem *view, const QQuickItem *delegate)
{
    int index = -1;
    const QPointF middle = delegate->position() + QPointF(delegate->width() / 2, delegate->height() / 2);
    QMetaObject::invokeMethod(
        view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, middle.x()), Q_ARG(qreal, middle.y()));
    return index;
}

// Where an item lies in the innermost view around it: the view, the row's
// delegate and its index; the view alone for a part of it that is no row;
// nothing outside every view.
struct ViewRow
{
    QQuickItem *view = nullptr;
    QQuickItem *delegate = nullptr;
    int index = -1;
};

ViewRow rowOf(QQuickItem *item)
{
    for (QQuickItem *p = item; p && p->parentItem(); p = p->parentItem()) {
        QQuickItem *content = p->parentItem();
        QQuickItem *view = content->parentItem();
        if (isView(view) && contentOf(view) == content) {
            const int index = indexOf(view, p);
            return {view, index >= 0 ? p : nullptr, index};
        }
    }
    return {};
}

bool within(const QQuickItem *outer, const QQuickItem *item)
{
    return outer && item && (outer == item || outer->isAncestorOf(item));
}

bool isTabStop(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

// The first or the last Tab stop of a part, in the order of the focus chain.
QQuickItem *edgeStop(QQuickItem *root, bool first)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (first && isTabStop(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (qsizetype i = 0; i < children.size(); ++i)
        if (QQuickItem *stop = edgeStop(children[first ? i : children.size() - 1 - i], first))
            return stop;
    return !first && isTabStop(root) ? root : nullptr;
}

QQuickItem *madeItem(QQuickItem *view, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

// The row's delegate, made (and the view moved to it) when it is not.
QQuickItem *madeRow(QQuickItem *view, int index)
{
    if (QQuickItem *made = madeItem(view, index))
        return made;
    const QMetaObject *meta = view->metaObject();
    const int modes = meta->indexOfEnumerator("PositionMode");
    const int contain = modes < 0 ? -1 : meta->enumerator(modes).keyToValue("Contain");
    if (contain < 0)
        return nullptr;
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, contain));
    return madeItem(view, index);
}

// The first or the last row in sight, or -1.
int rowInSight(QQuickItem *view, bool first)
{
    QQuickItem *content = contentOf(view);
    if (!content)
        return -1;
    const QRectF seen = view->mapRectToItem(content, QRectF(0, 0, view->width(), view->height()));
    int found = -1;
    for (const QQuickItem *delegate : content->childItems()) {
        if (!delegate->isVisible() || !seen.intersects(QRectF(delegate->position(), delegate->size())))
            continue;
        const int index = indexOf(view, delegate);
        if (index >= 0 && (found < 0 || (first ? index < found : index > found)))
            found = index;
    }
    return found;
}

// The first Tab stop of the rows from this one on (forward), or of the rows
// before it back to the first.
QQuickItem *stopFrom(QQuickItem *view, int index, bool forward)
{
    const int count = view->property("count").toInt();
    for (int i = index; i >= 0 && i < count; i += forward ? 1 : -1) {
        QQuickItem *delegate = madeRow(view, i);
        if (!delegate)
            return nullptr;
        if (QQuickItem *stop = edgeStop(delegate, forward))
            return stop;
    }
    return nullptr;
}

QQuickItem *headerOf(const QQuickItem *view) { return view->property("headerItem").value<QQuickItem *>(); }
QQuickItem *footerOf(const QQuickItem *view) { return view->property("footerItem").value<QQuickItem *>(); }

// Into the rows: at the first (the last) row, or, where that is not made
// (the list is scrolled far from it), at the first (the last) one in sight.
QQuickItem *intoRows(QQuickItem *view, bool forward)
{
    const int count = view->property("count").toInt();
    if (count <= 0)
        return nullptr;
    const int end = forward ? 0 : count - 1;
    const int start = madeItem(view, end) ? end : rowInSight(view, forward);
    return start < 0 ? nullptr : stopFrom(view, start, forward);
}

// Into the view from outside: its header, its rows, its footer (from below
// the other way round).
QQuickItem *enter(QQuickItem *view, bool forward)
{
    QQuickItem *first = forward ? headerOf(view) : footerOf(view);
    QQuickItem *last = forward ? footerOf(view) : headerOf(view);
    if (QQuickItem *stop = edgeStop(first, forward))
        return stop;
    if (QQuickItem *stop = intoRows(view, forward))
        return stop;
    return edgeStop(last, forward);
}

// The first item of the focus chain after (before) `from` outside the view.
QQuickItem *outside(QQuickItem *view, QQuickItem *from, bool forward)
{
    QQuickItem *next = from;
    for (int guard = 0; guard < 100000; ++guard) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == from || !within(view, next))
            return next;
    }
    return from;
}

// The outermost view around `item` that does not hold `from`: the one that
// Tab enters from `from`; null when it enters none.
QQuickItem *enteredView(QQuickItem *item, const QQuickItem *from)
{
    QQuickItem *entered = nullptr;
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (isView(p) && !within(p, from))
            entered = p;
    return entered;
}

bool pageKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// How far a Flickable's content may be moved up and down: [lowest, highest].
std::pair<qreal, qreal> verticalBounds(const QQuickItem *view)
{
    const qreal origin = view->property("originY").toReal();
    const qreal lowest = origin - view->property("topMargin").toReal();
    const qreal highest
        = origin + view->property("contentHeight").toReal() + view->property("bottomMargin").toReal() - view->height();
    return {lowest, std::max(lowest, highest)};
}

// A view that the page keys scroll: a Flickable shown that the user moves up
// and down, its content longer than it is high; not one that its owner
// positions (a list held to its current item, as a SwipeView's pages are).
bool scrollsUpAndDown(const QQuickItem *item)
{
    constexpr int horizontalFlick = 1;
    if (!item->inherits("QQuickFlickable") || !item->isVisible() || !item->property("interactive").toBool()
        || item->property("flickableDirection").toInt() == horizontalFlick
        || item->property("highlightRangeMode").toInt() == strictlyEnforceRange)
        return false;
    const auto [lowest, highest] = verticalBounds(item);
    return highest - lowest > 0.5;
}

// The popup's item in the window's overlay that holds `item`, or null.
QQuickItem *popupItemOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (QQuickItem *up = item->parentItem(); up && up->inherits("QQuickOverlay"))
            return item;
    return nullptr;
}

// The view under `root` that shows the most of itself in the window (the
// page's own, rather than a list inside it), the overlay's popups aside.
void largestView(QQuickItem *root, const QRectF &window, QQuickItem *&best, qreal &bestArea)
{
    if (!root->isVisible() || root->inherits("QQuickOverlay"))
        return;
    if (scrollsUpAndDown(root)) {
        const QRectF seen = sceneRect(root).intersected(window);
        if (seen.width() * seen.height() > bestArea) {
            best = root;
            bestArea = seen.width() * seen.height();
        }
    }
    for (QQuickItem *child : root->childItems())
        largestView(child, window, best, bestArea);
}

// The first Tab stop under `root` that lies wholly inside `seen` (scene).
QQuickItem *stopInSight(QQuickItem *root, const QRectF &seen)
{
    if (!root->isVisible())
        return nullptr;
    if (isTabStop(root) && seen.contains(sceneRect(root)))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *stop = stopInSight(child, seen))
            return stop;
    return nullptr;
}

} // namespace

WindowKeys::WindowKeys(QObject *parent)
    : QObject(parent)
{
}

void WindowKeys::setTarget(QQuickWindow *target)
{
    if (target == m_target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    Q_EMIT targetChanged();
}

bool WindowKeys::isButton(const QQuickItem *item)
{
    if (!item || !item->isEnabled() || !item->isVisible())
        return false;
    if (item->inherits("QQuickMenuItem"))
        return true; // a menu's entry, marked or not, does what it says
    if (item->inherits("QQuickAbstractButton"))
        return !item->property("checkable").toBool();
    return accessibleRole(item) == QAccessible::Button;
}

bool WindowKeys::takesTab(const QQuickItem *item)
{
    return item && item->inherits("QQuickTextEdit");
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QQuickItem *focus = m_target->activeFocusItem();
    if (event->type() == QEvent::KeyRelease) {
        // The release of the Return that pressed a button goes nowhere else.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_pressed && !key->isAutoRepeat()) {
            m_pressed = false;
            return true;
        }
        return false;
    }
    if (DialogKeys::accepts(*key) && isButton(focus))
        return press(focus);
    if (pageKey(*key) && !m_paging)
        return page(*key);
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focus && focus->inherits("QQuickMenuItem"))
        return toMenuEnd(focus, key->key() == Qt::Key_Home);
    if (tabKey(*key) && takesTab(focus))
        return leave(focus, *key);
    if (tabKey(*key) && focus) {
        // Qt's own way goes by the order in which the items were made.
        const bool forward = forwardTab(*key);
        QQuickItem *to = tabTarget(focus, forward);
        if (to && to != focus && to != focus->nextItemInFocusChain(forward)) {
            to->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QQuickItem *WindowKeys::tabTarget(QQuickItem *from, bool forward)
{
    if (!from)
        return nullptr;
    QQuickItem *next = from->nextItemInFocusChain(forward);
    if (!next || next == from)
        return next;
    const ViewRow here = rowOf(from);
    if (here.view) {
        QQuickItem *header = headerOf(here.view);
        QQuickItem *footer = footerOf(here.view);
        QQuickItem *to = nullptr;
        if (here.delegate) {
            if (within(here.delegate, next))
                return next; // on within the row
            to = stopFrom(here.view, here.index + (forward ? 1 : -1), forward);
            if (!to)
                to = edgeStop(forward ? footer : header, forward);
        } else if (within(header, from) || within(footer, from)) {
            const bool fromHeader = within(header, from);
            if (within(fromHeader ? header : footer, next))
                return next; // on within the header or the footer
            if (fromHeader == forward) {
                to = intoRows(here.view, forward);
                if (!to)
                    to = edgeStop(forward ? footer : header, forward);
            }
        } else {
            return next; // another part of the view
        }
        if (to)
            return to;
        next = outside(here.view, from, forward);
        if (!next || next == from) {
            // Nothing outside the view takes the focus: round into it again.
            QQuickItem *again = enter(here.view, forward);
            return again ? again : next;
        }
    }
    if (QQuickItem *view = enteredView(next, from))
        if (QQuickItem *to = enter(view, forward))
            return to;
    return next;
}

// Return does what Space does on the button: pressed, then released.
bool WindowKeys::press(QQuickItem *button)
{
    QPointer<QQuickItem> guard(button);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    if (guard) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &up);
    }
    m_pressed = true;
    return true;
}

// Page Up or Page Down: first the focused control's (a date picker's days
// take them), else the view around the focus scrolls by what it shows, less
// a little of what stays in sight; with the focus outside every view, the
// largest one of the page (or of the popup that holds the focus). A focus
// scrolled out of sight goes to the first control in sight.
bool WindowKeys::page(const QKeyEvent &key)
{
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    QPointer<QQuickItem> focus = m_target->activeFocusItem();
    if (focus) {
        m_paging = true;
        QCoreApplication::sendEvent(m_target, &again);
        m_paging = false;
        if (again.isAccepted() || !m_target)
            return true;
    }
    QQuickItem *view = nullptr;
    for (QQuickItem *p = focus; p && !view; p = p->parentItem())
        if (scrollsUpAndDown(p))
            view = p;
    if (!view) {
        QQuickItem *root = focus ? popupItemOf(focus) : nullptr;
        qreal area = 0;
        largestView(root ? root : m_target->contentItem(), QRectF(QPointF(), m_target->size()), view, area);
    }
    if (!view)
        return true;
    const auto [lowest, highest] = verticalBounds(view);
    const qreal by = std::max(view->height() / 2, view->height() - 48);
    const qreal from = view->property("contentY").toReal();
    const qreal to = std::clamp(from + (key.key() == Qt::Key_PageDown ? by : -by), lowest, highest);
    if (qFuzzyCompare(to + 1, from + 1))
        return true;
    QMetaObject::invokeMethod(view, "cancelFlick");
    view->setProperty("contentY", to);
    // What the view shows, clear of its edges (where a header may lie over it).
    const QRectF seen = sceneRect(view).adjusted(0, 8, 0, -8);
    auto *content = view->property("contentItem").value<QQuickItem *>();
    const bool lost = !focus || m_target->activeFocusItem() != focus;
    if (content && (lost || (content->isAncestorOf(focus) && !seen.intersects(sceneRect(focus)))))
        if (QQuickItem *stop = stopInSight(content, seen))
            stop->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

// Home or End in a menu: its first or its last entry that can be chosen.
bool WindowKeys::toMenuEnd(QQuickItem *entry, bool first)
{
    QObject *menu = entry->property("menu").value<QObject *>();
    if (!menu)
        return false;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        const int at = first ? i : count - 1 - i;
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, at));
        if (item && item->inherits("QQuickMenuItem") && item->isEnabled() && item->isVisible()) {
            menu->setProperty("currentIndex", at);
            return true;
        }
    }
    return true;
}

bool WindowKeys::leave(QQuickItem *field, const QKeyEvent &key)
{
    const bool forward = forwardTab(key);
    QQuickItem *next = tabTarget(field, forward);
    if (!next || next == field)
        return true; // nothing else takes the focus: no tab typed all the same
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
