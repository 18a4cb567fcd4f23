#include "dialog_keys.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {

// The item of the popup that holds `item`: popups put their items into the
// overlay of their window while they are open.
QQuickItem *popupOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (QQuickItem *up = item->parentItem(); up && up->inherits("QQuickOverlay"))
            return item;
    return nullptr;
}

// Where Enter presses the button: its popup, else the page around it.
QQuickItem *scopeOf(QQuickItem *item)
{
    if (QQuickItem *popup = popupOf(item))
        return popup;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickPage"))
            return p;
    return nullptr;
}

// A button that does something when pressed (not a check box, a switch or a
// segment, which Enter leaves to the main button).
bool pushButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") && !item->property("checkable").toBool();
}

} // namespace

DialogKeys::DialogKeys(QObject *parent)
    : QObject(parent)
    , m_button(qobject_cast<QQuickItem *>(parent))
{
}

DialogKeys *DialogKeys::qmlAttachedProperties(QObject *object)
{
    return new DialogKeys(object);
}

void DialogKeys::setPrimary(bool primary)
{
    if (primary == m_primary)
        return;
    m_primary = primary;
    if (m_button && primary) {
        // A popup's items join the window when it opens, a page's when it is shown.
        connect(m_button, &QQuickItem::windowChanged, this, &DialogKeys::watchScope, Qt::UniqueConnection);
        watchScope();
    }
    Q_EMIT primaryChanged();
}

bool DialogKeys::accepts(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !key.isAutoRepeat()
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void DialogKeys::watchScope()
{
    QQuickItem *scope = m_button && m_button->window() ? scopeOf(m_button) : nullptr;
    if (!scope || scope == m_scope)
        return;
    if (m_scope)
        m_scope->removeEventFilter(this);
    m_scope = scope;
    m_scope->installEventFilter(this);
}

// The popup's item (the page) sees the keys that the focused control inside
// it left.
bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != m_scope || !m_primary || !m_button)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!accepts(*key) || !m_button->isVisible())
        return false;
    QQuickItem *pressed = m_button;
    QQuickItem *focus = m_button->window() ? m_button->window()->activeFocusItem() : nullptr;
    if (focus && focus != m_button && m_scope->isAncestorOf(focus) && pushButton(focus))
        pressed = focus;
    if (!pressed->isEnabled())
        return false;
    key->accept();
    QMetaObject::invokeMethod(pressed, "clicked");
    return true;
}
