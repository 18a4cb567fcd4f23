#include "accessible_name.h"

#include <QQmlContext>
#include <QQmlProperty>

namespace {

// The item's Accessible attached object, once one is made: a child of it.
QObject *attachedOf(const QQuickItem *item)
{
    for (QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

// The name a control gives itself once a screen reader runs: a button its
// text, a drop-down its choice, a field none.
QString ownName(const QQuickItem *item)
{
    if (item->inherits("QQuickComboBox"))
        return item->property("displayText").toString();
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString();
    return {};
}

// Whether the item is a field that hides what is typed: Qt then withholds
// its name from the interface (so that nothing of it is read out), and the
// name is given as its description.
bool secret(const QQuickItem *item)
{
    const QVariant echo = item->property("echoMode");
    return echo.isValid() && (echo.toInt() == 2 || echo.toInt() == 3); // Password, PasswordEchoOnEdit
}

} // namespace

AccessibleName::AccessibleName(QObject *parent) : QObject(parent) { QAccessible::installActivationObserver(this); }

AccessibleName::~AccessibleName() { QAccessible::removeActivationObserver(this); }

void AccessibleName::accessibilityActiveChanged(bool active)
{
    if (active)
        applyLater();
}

void AccessibleName::setTarget(QObject *target)
{
    if (target == m_target)
        return;
    if (m_shows)
        disconnect(m_shows);
    m_target = target;
    // A popup's items are made by the time it shows, whatever it held at first.
    if (target && !qobject_cast<QQuickItem *>(target)) {
        const int shows = target->metaObject()->indexOfSignal("aboutToShow()");
        if (shows >= 0)
            m_shows = connect(target, target->metaObject()->method(shows), this,
                metaObject()->method(metaObject()->indexOfSlot("applyLater()")));
    }
    Q_EMIT targetChanged();
    applyLater();
}

void AccessibleName::setAfter(QQuickItem *after)
{
    if (after == m_after)
        return;
    if (m_siblings)
        disconnect(m_siblings);
    m_after = after;
    // The controls after it are made after it.
    if (after && after->parentItem())
        m_siblings = connect(after->parentItem(), &QQuickItem::childrenChanged, this, &AccessibleName::applyLater);
    Q_EMIT afterChanged();
    applyLater();
}

void AccessibleName::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    applyLater();
}

void AccessibleName::componentComplete()
{
    m_complete = true;
    apply();
    applyLater(); // the items made after it in the same file
}

QQuickItem *AccessibleName::popupItem(QObject *popup)
{
    if (!popup)
        return nullptr;
    for (const char *part : {"contentItem", "background"})
        if (const auto *item = popup->property(part).value<QQuickItem *>())
            if (QQuickItem *up = item->parentItem(); up && up->inherits("QQuickPopupItem"))
                return up;
    return nullptr;
}

QQuickItem *AccessibleName::named() const
{
    if (m_target) {
        if (auto *item = qobject_cast<QQuickItem *>(m_target.data()))
            return item;
        return popupItem(m_target);
    }
    if (!m_after || !m_after->parentItem())
        return nullptr;
    const QList<QQuickItem *> siblings = m_after->parentItem()->childItems();
    const qsizetype at = siblings.indexOf(m_after.data());
    if (at < 0 || at + 1 >= siblings.size())
        return nullptr;
    QQuickItem *next = siblings.at(at + 1);
    return next->activeFocusOnTab() ? next : nullptr;
}

void AccessibleName::applyLater()
{
    if (!m_complete || m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            apply();
        },
        Qt::QueuedConnection);
}

void AccessibleName::apply()
{
    if (!m_complete)
        return;
    QQuickItem *item = named();
    if (!item)
        return;
    if (item != m_written) {
        // Named in its own lines: a name other than the one it gives itself.
        if (const QObject *attached = attachedOf(item)) {
            const QString name = attached->property("name").toString();
            if (!name.isEmpty() && name != ownName(item))
                return;
        }
        m_written = item;
        // A field's hint given to the interface as its description replaces
        // the name given there: the name goes back after it.
        for (const char *change : {"echoModeChanged()", "placeholderTextChanged()"})
            if (const int signal = item->metaObject()->indexOfSignal(change); signal >= 0)
                connect(item, item->metaObject()->method(signal), this,
                    metaObject()->method(metaObject()->indexOfSlot("applyLater()")), Qt::UniqueConnection);
    }
    const auto write = [&](const QString &property, const QString &value) {
        const QObject *attached = attachedOf(item);
        if (attached && attached->property(property.toLatin1().constData()).toString() == value)
            return;
        if (QQmlContext *context = qmlContext(this))
            QQmlProperty(item, QStringLiteral("Accessible.") + property, context).write(value);
    };
    write(QStringLiteral("name"), m_name);
    if (secret(item))
        write(QStringLiteral("description"), m_name);
}
