#include "window_keys.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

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
    if (tabKey(*key) && takesTab(focus))
        return leave(focus, *key);
    return false;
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

bool WindowKeys::leave(QQuickItem *field, const QKeyEvent &key)
{
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    QQuickItem *next = field->nextItemInFocusChain(forward);
    if (!next || next == field)
        return true; // nothing else takes the focus: no tab typed all the same
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
