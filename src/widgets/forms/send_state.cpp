/*
 * Runs one request at a time as a coroutine and carries its result on to the form, the toasts and
 * the opening screen. Busy is set before the request is made and guards against a second one;
 * after each wait the code goes on through guarded pointers, since the form or its opener may have
 * been destroyed meanwhile.
 */
#include "send_state.h"

#include "api.h"
#include "errors.h"
#include "load_state.h"
#include "theme.h"

void SendState::dismissed()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
}

void SendState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QString SendState::successText(const WriteResult &result, const Options &options)
{
    return result.queued ? result.message : options.success;
}

QCoro::Task<bool> SendState::sendAndReady(Request request, Options options)
{
    // A second press leaves the running change busy.
    if (m_busy)
        co_return false;
    QPointer<SendState> self = this;
    QCoro::Task<bool> sending = send(std::move(request), std::move(options));
    const bool sent = co_await std::move(sending);
    if (self)
        self->ready();
    co_return sent;
}

QCoro::Task<bool> SendState::sendDeletion(const QString &path, Options options)
{
    Request request = [path]() { return Api::del(path); };
    return sendAndReady(std::move(request), std::move(options));
}

QCoro::Task<bool> SendState::send(Request request, Options options)
{
    if (m_busy || !request)
        co_return false;
    setBusy(true);
    QPointer<SendState> self = this;
    // A copy of its own, so that the opener can still be reached once the form and its m_opener
    // are gone.
    QPointer<LoadState> opener = m_opener;
    // Whose end ends every visible step: the opener, or the form without one.
    const bool reportsToOpener = !opener.isNull();
    WriteResult result;
    QString failure;
    bool failed = false;
    try {
        QCoro::Task<WriteResult> pending = request();
        result = co_await std::move(pending);
    } catch (...) {
        failed = true;
        failure = currentErrorText();
    }
    // A form that was dismissed but still exists is freed from busy too; only its toast is left
    // out.
    if (failed) {
        if (self) {
            self->setBusy(false);
            if (self->m_open)
                toastAbout(options.about, failure, true);
        }
        co_return false;
    }
    // Still busy: the form is done and closes; no second press sends again.
    if (self && self->m_open)
        Q_EMIT self->closeRequested();
    // Unless it stays open for its next change.
    if (options.readyAgain && self && self->m_open)
        self->setBusy(false);
    // Read later by reloadAfterChange(), which reloads a page only when this is false.
    if (self)
        self->m_taken = !result.queued;
    // A null pointer alone can't tell an opener that was destroyed from one never set, so the
    // choice made before the wait decides which of the two is asked. With an opener, the steps go
    // on even when the form is gone.
    const auto gone = [&] { return reportsToOpener ? opener.isNull() : self.isNull(); };
    if (gone())
        co_return true;
    if (result.queued)
        toastNotice(successText(result, options), options.about);
    else if (!options.success.isEmpty())
        toastAbout(options.about, options.success, false);
    if (options.after) {
        QCoro::Task<> next = options.after(result);
        co_await std::move(next);
        // Asked again because the opener may have gone while `after` ran; the answer stays true,
        // since the change itself was taken.
        if (gone())
            co_return true;
    }
    if (options.reload && opener)
        opener->reload();
    co_return true;
}

void SendState::reloadAfterChange(LoadState *page)
{
    if (page && !m_taken)
        page->reload();
}
