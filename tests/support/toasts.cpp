/*
 * Reads toasts back from the process's one ToastQueue: each query asks it for posted() anew and so
 * sees what has come up to then, while clear() resets that same queue.
 */
#include "toasts.h"
#include "toast_queue.h"

namespace Toasts {

QStringList lines()
{
    QStringList out;
    for (const ToastQueue::Message &m : ToastQueue::instance()->posted())
        out << (m.error ? QStringLiteral("red: ") : m.notice ? QStringLiteral("notice: ") : QStringLiteral("green: "))
                + m.text;
    return out;
}

// Empty when nothing was posted, but also when the last toast has no text; count() tells the two
// apart.
QString last()
{
    const QList<ToastQueue::Message> posted = ToastQueue::instance()->posted();
    return posted.isEmpty() ? QString() : posted.last().text;
}

bool lastIsError()
{
    const QList<ToastQueue::Message> posted = ToastQueue::instance()->posted();
    return !posted.isEmpty() && posted.last().error;
}

int count() { return int(ToastQueue::instance()->posted().size()); }

bool shown(const QString &text)
{
    for (const ToastQueue::Message &m : ToastQueue::instance()->posted())
        if (m.text == text)
            return true;
    return false;
}

void clear() { ToastQueue::instance()->resetForTesting(); }

} // namespace Toasts
