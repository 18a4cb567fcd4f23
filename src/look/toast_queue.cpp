/*
 * Carries each message from post or postNotice through append, which records it, drops repeated
 * connection and session failures and queues the rest. Two single-shot timers drive the cycle:
 * showNext starts m_display, whose timeout runs hide, and hide starts m_gap, whose timeout runs
 * showNext again. When nothing waits, the cycle stops until append starts it anew.
 */
#include "toast_queue.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

#include "errors.h"
#include "offline.h"
#include "session.h"
#include "toast_placement.h"

namespace {
bool connectionFailure(const ToastQueue::Message &m) { return m.error && isConnectionFailureText(m.text); }

// A failure for a session the server no longer knows: its own words, or
// what a page says of it.
bool sessionRejection(const ToastQueue::Message &m)
{
    if (!m.error || !Session::rejected())
        return false;
    const QString said = Session::rejectedMessage();
    // A page may put its own words first, so the end of the text is compared: "X: Exception: abc"
    // matches when the server said "abc". Without the test for empty, a text ending in a bare
    // "Exception: " would match too.
    return m.text == Session::rejectedText() || (!said.isEmpty() && m.text.endsWith(QStringLiteral("Exception: ") + said));
}
} // namespace

ToastQueue::ToastQueue()
{
    m_display.setSingleShot(true);
    m_display.setInterval(displayMs);
    m_gap.setSingleShot(true);
    m_gap.setInterval(gapMs);
    connect(&m_display, &QTimer::timeout, this, &ToastQueue::hide);
    connect(&m_gap, &QTimer::timeout, this, &ToastQueue::showNext);
    connect(Session::notifier(), &SessionSignals::rejectedChanged, this, [this] {
        if (!Session::rejected())
            m_rejectionTold = false;
    });
    connect(Offline::instance(), &Offline::onlineChanged, this, [this](bool online) {
        if (online) {
            dropConnectionFailures();
            m_connectionTold = false;
        }
    });
}

void ToastQueue::dropConnectionFailures()
{
    // Only waiting messages go; one already on show runs its time.
    const qsizetype before = m_waiting.size();
    m_waiting.removeIf(connectionFailure);
    if (m_waiting.size() != before)
        Q_EMIT changed();
}

ToastQueue *ToastQueue::instance()
{
    static ToastQueue *q = [] {
        auto *queue = new ToastQueue;
        // Lives as long as the application object.
        if (QCoreApplication::instance())
            queue->setParent(QCoreApplication::instance());
        return queue;
    }();
    return q;
}

void ToastQueue::post(const QString &text, bool error, const QString &field) { append(Message {text, error, field}); }

void ToastQueue::postNotice(const QString &text, const QString &field)
{
    append(Message {text, false, field, true});
}

void ToastQueue::append(Message m)
{
    m_posted.append(m);
    if (m_posted.size() > 200)
        m_posted.removeFirst();
    // Recorded above first, so posted() also holds the repeats dropped here.
    if (connectionFailure(m)) {
        if (m_connectionTold)
            return;
        m_connectionTold = true;
    }
    // Told once; the shell's notice stays until the user signs in again.
    if (sessionRejection(m)) {
        if (m_rejectionTold)
            return;
        m_rejectionTold = true;
    }
    m_waiting.append(m);
    // During the pause m_gap calls showNext itself; calling it here would cut the exit animation
    // short.
    if (!m_showing && !m_gap.isActive())
        showNext();
}

void ToastQueue::showNext()
{
    if (m_waiting.isEmpty()) {
        if (!m_current.text.isEmpty()) {
            m_current = {};
            Q_EMIT changed();
        }
        return;
    }
    m_current = m_waiting.takeFirst();
    m_showing = true;
    m_display.start();
    Q_EMIT changed();
}

void ToastQueue::hide()
{
    // m_current stays, so the view still has its text and colour while it fades; showNext replaces
    // or clears it.
    m_showing = false;
    Q_EMIT changed();
    m_gap.start();
}

void ToastQueue::setTimingForTesting(int display, int gap)
{
    m_display.setInterval(display);
    m_gap.setInterval(gap);
}

void ToastQueue::resetForTesting()
{
    m_display.stop();
    m_gap.stop();
    m_waiting.clear();
    m_posted.clear();
    m_current = {};
    m_showing = false;
    m_connectionTold = false;
    m_rejectionTold = false;
    Q_EMIT changed();
}

qreal ToastQueue::footGap(QQuickItem *host, qreal width, qreal height) const
{
    if (!host || !host->window())
        return ToastPlacement::footGap;
    // With a button from 540 to 580 in the middle of a window 600 high, a toast 40 high ends at
    // 532, which gives 68 instead of 24.
    return ToastPlacement::gapAbove(
        ToastPlacement::inTheWay(host, m_current.field), QSizeF(host->window()->size()), QSizeF(width, height));
}
