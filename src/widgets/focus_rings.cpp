/*
 * Each change of the target window's active focus item leads through focusMoved() to ring(), which
 * finds that item's ring or builds one. wants() picks the controls, ringOf() looks for a ring
 * already there, and outlineOf() chooses the item from which outsideOf() and radiusFor() work out
 * the ring's place and corners, so both must be given the same outline. One QML component is kept
 * between calls to make the rings, and each ring then belongs to its control.
 */
#include "focus_rings.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <cmath>

FocusRings::FocusRings(QObject *parent)
    : QObject(parent)
{
}

FocusRings::~FocusRings() = default;

void FocusRings::setTarget(QQuickWindow *target)
{
    if (target == m_target)
        return;
    // Otherwise the former window would go on calling focusMoved(). Before the first target
    // m_watch is empty, and disconnecting it does nothing.
    disconnect(m_watch);
    m_target = target;
    if (m_target)
        m_watch = connect(m_target, &QQuickWindow::activeFocusItemChanged, this, &FocusRings::focusMoved);
    Q_EMIT targetChanged();
}

bool FocusRings::wants(const QQuickItem *control)
{
    if (!control)
        return false;
    // Asked first, because a menu item is itself an abstract button and would pass the test below.
    if (control->inherits("QQuickMenuItem") || control->property("drawsOwnFocus").toBool())
        return false;
    return control->inherits("QQuickAbstractButton") || control->inherits("QQuickComboBox");
}

QQuickItem *FocusRings::ringOf(const QQuickItem *control)
{
    if (!control)
        return nullptr;
    // Goes through the descendants level by level. Comparing `control` passes over the ring of
    // another button nested inside this one.
    QList<QQuickItem *> pending = control->childItems();
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == QLatin1String("focusRing")
            && item->property("control").value<QObject *>() == control)
            return item;
        pending += item->childItems();
    }
    return nullptr;
}

QQuickItem *FocusRings::outlineOf(QQuickItem *control)
{
    auto *background = control->property("background").value<QQuickItem *>();
    if (background && background->parentItem() == control && background->inherits("QQuickRectangle")
        && background->isVisible() && background->width() > 0 && background->height() > 0)
        return background;
    return control;
}

namespace {

bool round(QQuickItem *control, QQuickItem *outline)
{
    // Without a drawn rectangle, nearly equal sides count as round: 40 by 41 does, 40 by 42 does
    // not.
    return outline == control && std::abs(control->width() - control->height()) < 2;
}

} // namespace

qreal FocusRings::outsideOf(QQuickItem *control, QQuickItem *outline)
{
    // Tabs stand edge to edge in a bar as wide as its page: a ring outside
    // one would lie over its neighbour and beyond the page.
    return round(control, outline) || control->inherits("QQuickTabButton") ? 0 : outside;
}

qreal FocusRings::radiusFor(QQuickItem *control, QQuickItem *outline)
{
    // A background of radius 4 gives 7, the curve that stays concentric with it 3 further out.
    if (outline != control)
        return outline->property("radius").toReal() + outside;
    // A tool button, a round button: a round ring.
    if (round(control, outline))
        return std::min(control->width(), control->height()) / 2;
    return 10;
}

QQuickItem *FocusRings::ring(QQuickItem *control)
{
    if (!wants(control))
        return nullptr;
    if (QQuickItem *own = ringOf(control))
        return own;
    QQmlEngine *engine = qmlEngine(control);
    if (!engine)
        return nullptr;
    // A component creates objects only in its own engine, so a control from another engine needs a
    // new one.
    if (!m_component || m_component->engine() != engine) {
        delete m_component;
        m_component = new QQmlComponent(engine, this);
        m_component->setData("import Varnel\nFocusRing { }", QUrl());
    }
    QQuickItem *outline = outlineOf(control);
    QObject *made = m_component->beginCreate(qmlContext(control) ? qmlContext(control) : engine->rootContext());
    auto *ring = qobject_cast<QQuickItem *>(made);
    if (!ring) {
        delete made;
        return nullptr;
    }
    // It goes and comes with its control, in which it lies before its
    // bindings are first evaluated (it may go round the control's background).
    ring->setParent(control);
    ring->setParentItem(control);
    // Set before completeCreate(), so that the ring's bindings first run with these values. A 40
    // by 40 control without a rectangle gets outside 0 and radius 20.
    m_component->setInitialProperties(ring,
        {{QStringLiteral("control"), QVariant::fromValue<QObject *>(control)},
            {QStringLiteral("around"), QVariant::fromValue<QObject *>(outline)},
            {QStringLiteral("outside"), outsideOf(control, outline)},
            {QStringLiteral("radius"), radiusFor(control, outline)}});
    m_component->completeCreate();
    return ring;
}

void FocusRings::focusMoved()
{
    // With no focus item this passes null, which wants() turns away.
    if (m_target)
        ring(m_target->activeFocusItem());
}
