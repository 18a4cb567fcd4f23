#include "focus_return.h"

#include <QLineF>
#include <QMouseEvent>
#include <algorithm>

namespace {

QPointer<QQuickItem> &returned()
{
    static QPointer<QQuickItem> item;
    return item;
}

bool isPopupItem(const QQuickItem *item) { return item->inherits("QQuickPopupItem"); }

// The topmost item under a point of the scene that is shown, below `item`.
// The overlay counts only by the popups in it.
QQuickItem *deepestAt(QQuickItem *item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); }); // lowest first
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem *hit = deepestAt(*it, scenePoint))
            return hit;
    if (item->inherits("QQuickOverlay"))
        return nullptr;
    const QPointF at = item->mapFromScene(scenePoint);
    return item->contains(at) ? item : nullptr;
}

// The control a press on this item presses: the item or the nearest one
// around it that Tab stops at.
QQuickItem *tabStopOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->activeFocusOnTab())
            return item;
    return nullptr;
}

} // namespace

namespace {

QList<FocusReturn *> &instances()
{
    static QList<FocusReturn *> all;
    return all;
}

} // namespace

FocusReturn::FocusReturn(QObject *parent)
    : OverlayWatch(Items::Watched, parent)
{
    instances().append(this);
}

void FocusReturn::overlayReset()
{
    m_shown.clear();
}

void FocusReturn::windowReset() { m_pressed = nullptr; }

FocusReturn::~FocusReturn() { instances().removeOne(this); }

bool FocusReturn::returning(const QQuickItem *item) { return item && returned() == item; }

void FocusReturn::giveBack(QQuickItem *item, bool visual)
{
    if (!item)
        return;
    returned() = item;
    const Qt::FocusReason reason = visual ? Qt::TabFocusReason : Qt::PopupFocusReason;
    // A control that took the focus again with its page (the page shown
    // again hands it to its focused child) keeps the reason it took it by:
    // it is given the reason of the way back, which rings it or not.
    if (item->hasActiveFocus() && item->property("focusReason").isValid())
        item->setProperty("focusReason", int(reason));
    else
        item->forceActiveFocus(reason);
    returned() = nullptr;
    for (FocusReturn *watcher : instances())
        if (watcher->m_window && watcher->m_window == item->window())
            watcher->watchGiven(item, visual);
}

namespace {

bool shown(const QQuickItem *item) { return item && item->isVisible() && item->isEnabled(); }

// The shown Tab stops named `objectName` below `root`.
void namedStops(QQuickItem *root, const QString &objectName, QList<QQuickItem *> &out)
{
    if (!root->isVisible())
        return;
    if (root->objectName() == objectName && root->activeFocusOnTab() && root->isEnabled())
        out.append(root);
    for (QQuickItem *child : root->childItems())
        namedStops(child, objectName, out);
}

QPointF sceneMiddle(const QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

} // namespace

QQuickItem *FocusReturn::inPlaceOf(
    const QString &objectName, QPointF at, const QList<QPointer<QQuickItem>> &around, bool *replacement)
{
    if (replacement)
        *replacement = false;
    QQuickItem *holder = nullptr;
    for (const QPointer<QQuickItem> &p : around) {
        if (p && p->isVisible()) {
            holder = p;
            break;
        }
    }
    if (!holder)
        return nullptr;
    if (!objectName.isEmpty()) {
        // Of those of its name, the one nearest to where it stood (the row
        // of the same place in a list made anew).
        QList<QQuickItem *> named;
        namedStops(holder, objectName, named);
        QQuickItem *nearest = nullptr;
        qreal distance = 0;
        for (QQuickItem *candidate : named) {
            const qreal d = QLineF(sceneMiddle(candidate), at).length();
            if (!nearest || d < distance) {
                nearest = candidate;
                distance = d;
            }
        }
        if (nearest) {
            if (replacement)
                *replacement = true;
            return nearest;
        }
    }
    for (const QPointer<QQuickItem> &p : around)
        if (p && p->isVisible() && (p->flags() & QQuickItem::ItemIsFocusScope) && p->parentItem())
            return p;
    return nullptr;
}

// The press that may open a popup, kept until a key is pressed.
bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        QQuickItem *hit = deepestAt(m_window->contentItem(), press->scenePosition());
        m_pressed = tabStopOf(hit);
        stopGiven();
    } else if (event->type() == QEvent::KeyPress) {
        m_pressed = nullptr;
        stopGiven();
    }
    return false;
}

QQuickItem *FocusReturn::opener() const
{
    QQuickItem *focus = m_window ? m_window->activeFocusItem() : nullptr;
    if (m_pressed && m_pressed != focus && m_pressed->isVisible())
        return m_pressed;
    return focus;
}

// A popup's item newly shown in the overlay is a popup opening; it is put
// there before it takes the focus.
void FocusReturn::overlayItemsChanged()
{
    if (!m_overlay)
        return;
    QList<QQuickItem *> shown;
    for (QQuickItem *child : m_overlay->childItems()) {
        connect(child, &QQuickItem::visibleChanged, this, &FocusReturn::overlayItemsChanged, Qt::UniqueConnection);
        if (!child->isVisible() || !isPopupItem(child))
            continue;
        shown.append(child);
        QObject *popup = child->parent();
        if (m_shown.contains(child) || !popup || !popup->inherits("QQuickPopup"))
            continue;
        Opener o;
        o.item = opener();
        o.popupItem = child;
        o.visual = o.item && o.item->property("visualFocus").toBool();
        if (o.item && (o.item == m_window->contentItem() || child->isAncestorOf(o.item)))
            o.item = nullptr;
        m_openers.insert(popup, o);
        connect(popup, SIGNAL(aboutToHide()), this, SLOT(popupHiding()), Qt::UniqueConnection);
        connect(popup, &QObject::destroyed, this, [this, popup] { m_openers.remove(popup); });
    }
    m_shown = shown;
}

// The popup starts to close: while the focus is in it or nowhere, it goes
// back to the popup's opener.
void FocusReturn::popupHiding()
{
    const Opener o = m_openers.take(sender());
    if (!m_window || !o.item || !o.popupItem || o.item->window() != m_window)
        return;
    if (!o.item->isVisible() || !o.item->isEnabled() || o.popupItem->isAncestorOf(o.item))
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    // Nothing has it but a scope around the opener, or it is still in the popup.
    const bool lost = !focus || focus->isAncestorOf(o.item) || focus == o.popupItem
        || o.popupItem->isAncestorOf(focus);
    if (!lost)
        return;
    giveBack(o.item, o.visual);
}

void FocusReturn::watchGiven(QQuickItem *item, bool visual)
{
    Given g;
    g.item = item;
    g.objectName = item->objectName();
    g.at = sceneMiddle(item);
    g.visual = visual;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        g.around.append(p);
    stopGiven();
    m_given = g;
    if (!m_focusWatch)
        m_focusWatch = connect(
            m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusReturn::checkGiven, Qt::QueuedConnection);
    // A control hidden or disabled keeps the focus, unseen.
    for (auto changed : {&QQuickItem::visibleChanged, &QQuickItem::enabledChanged})
        connect(item, changed, this, &FocusReturn::checkGiven, Qt::QueuedConnection);
    connect(item, &QObject::destroyed, this, &FocusReturn::checkGiven, Qt::QueuedConnection);
}

// The focus moved while the opener given it back is watched: when the
// opener has lost it by going or hiding, it goes on to what took its place.
void FocusReturn::checkGiven()
{
    if (!m_given || !m_window)
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    if (m_given->holder) {
        // The page holds the focus until a control shows in the gone one's place.
        if (focus != m_given->holder) {
            stopGiven();
            return;
        }
    } else {
        if (shown(m_given->item))
            return; // still there, whether it has the focus or the window was left
        // Moved on of its own to a control (the page focused a field).
        const bool control = focus && focus != m_given->item && shown(focus)
            && (focus->activeFocusOnTab() || focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
        if (control) {
            stopGiven();
            return;
        }
    }
    bool replacement = false;
    QQuickItem *to = inPlaceOf(m_given->objectName, m_given->at, m_given->around, &replacement);
    // A scope would hand the focus on to the hidden control again.
    if (m_given->item)
        m_given->item->setFocus(false);
    if (replacement) {
        const bool visual = m_given->visual;
        stopGiven();
        giveBack(to, visual);
        return;
    }
    if (!to) {
        stopGiven();
        return;
    }
    // Nothing in its place yet (a list making its rows anew): the page holds
    // the focus meanwhile, and each frame may show the control.
    if (!focus || (focus != to && !to->isAncestorOf(focus))) {
        returned() = to;
        to->forceActiveFocus(Qt::OtherFocusReason);
        returned() = nullptr;
    }
    m_given->item = nullptr;
    m_given->holder = m_window->activeFocusItem(); // the scope, or what it handed the focus on to
    if (!m_frameWatch)
        m_frameWatch
            = connect(m_window, &QQuickWindow::frameSwapped, this, &FocusReturn::checkGiven, Qt::QueuedConnection);
}

void FocusReturn::stopGiven()
{
    m_given.reset();
    disconnect(m_frameWatch);
}
