/*
 * Takes a form's press from its check through the request to its outcome. sendChecked() lets the
 * check refuse first, send() holds the form busy, awaits the request and reports, and write(),
 * which a Change reaches through requestOf(), adds the idempotency key. m_busy turns a second
 * press away while the first runs, and m_kept carries key and moment over to a repeated press
 * until forget() drops them. The form may be destroyed during an await, so code that touches it
 * afterwards goes through a QPointer.
 */
#include "send_state.h"

#include "api.h"
#include "idempotency_key.h"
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

QString SendState::momentText(const QDateTime &moment)
{
    // Qt writes the offset into ISO text for a time given as an offset from UTC, but not for a
    // plain local time, hence the conversion first.
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}

// ---- the check

void SendState::setRefusals(QVariantMap refusals)
{
    if (refusals == m_refusals)
        return;
    m_refusals = std::move(refusals);
    Q_EMIT refusalsChanged();
}

bool SendState::refuses(const Checked &checked)
{
    if (checked.passed()) {
        setRefusals({});
        return false;
    }
    QVariantMap refusals;
    if (!checked.field.isEmpty())
        refusals.insert(checked.field, checked.refusal);
    // The first refusal of a field wins: a later one for the same field is left out, as is one
    // that names no field.
    for (const Refusal &r : checked.more)
        if (!r.field.isEmpty() && !refusals.contains(r.field))
            refusals.insert(r.field, r.text);
    setRefusals(std::move(refusals));
    toastAbout(checked.field, checked.refusal, true);
    Q_EMIT outcome(Outcome::Refused, checked.refusal);
    return true;
}

bool SendState::refuses(const std::optional<Refusal> &refusal)
{
    // No refusal becomes a check with an empty body, which still counts as passed, so the refusals
    // shown before are cleared.
    return refuses(refusal ? Checked(*refusal) : Checked(json::object()));
}

void SendState::clearRefusal(const QString &field)
{
    if (!m_refusals.contains(field))
        return;
    QVariantMap refusals = m_refusals;
    refusals.remove(field);
    setRefusals(std::move(refusals));
}

// ---- the change and its key

bool SendState::sameChange(const Change &change) const
{
    // The change's `about` is not compared: a press that differs in its wording alone still reuses
    // the key.
    return m_kept && m_kept->method == change.method && m_kept->path == change.path && m_kept->body == change.body
        && m_kept->dated == change.dated;
}

std::optional<QString> SendState::keptKey(const Change &change) const
{
    if (!sameChange(change))
        return std::nullopt;
    return m_kept->key;
}

void SendState::forget(const QString &key)
{
    // Another change may have replaced m_kept while this one was awaited; comparing the key leaves
    // the newer one in place.
    if (m_kept && m_kept->key == key)
        m_kept.reset();
}

QCoro::Task<WriteResult> SendState::write(Change change)
{
    // A press again of the change still waiting for its answer keeps its
    // key and its moment; any other change is a new one.
    if (!sameChange(change))
        m_kept = Kept {change.method, change.path, change.body, change.dated, IdempotencyKey::fresh(),
            momentText(QDateTime::currentDateTime())};
    const QString key = m_kept->key;
    std::optional<json::object> body = std::move(change.body);
    if (change.dated) {
        // The moment goes into the copy that is sent, not into m_kept->body, so the next press,
        // whose body lacks it, still compares equal.
        if (!body)
            body.emplace();
        (*body)["occurred_at"] = m_kept->moment.toStdString();
    }
    QPointer<SendState> self = this;
    WriteResult result;
    try {
        QCoro::Task<WriteResult> writing
            = Api::write(change.method, change.path, std::move(body), key, std::move(change.about));
        result = co_await std::move(writing);
    } catch (const ApiError &e) {
        // Refused: the server has said what became of it.
        if (e.refused() && self)
            self->forget(key);
        // Any other failure leaves m_kept as it is, so pressing again sends the same key and
        // moment.
        throw;
    }
    // Taken by the server, or kept in the queue with its key.
    if (self)
        self->forget(key);
    co_return result;
}

QCoro::Task<bool> SendState::send(Change change, Options options)
{
    return send(requestOf(std::move(change)), std::move(options));
}

QCoro::Task<bool> SendState::sendChecked(Checked checked, Change change, Options options)
{
    // Asked before the check's answer is shown, so a press during a running request neither
    // changes the refusals nor reports an outcome.
    if (m_busy)
        co_return false;
    if (refuses(checked))
        co_return false;
    change.body = std::move(checked.body);
    QCoro::Task<bool> sending = send(std::move(change), std::move(options));
    co_return co_await std::move(sending);
}

QCoro::Task<bool> SendState::sendAndReady(Request request, Options options)
{
    // A second press leaves the running change busy.
    if (m_busy)
        co_return false;
    QPointer<SendState> self = this;
    QCoro::Task<bool> sending = send(std::move(request), std::move(options));
    const bool sent = co_await std::move(sending);
    // Comes after send() has ended, its `after` step included, so the next press waits for that
    // step too.
    if (self)
        self->ready();
    co_return sent;
}

QCoro::Task<bool> SendState::sendAndReady(Change change, Options options)
{
    return sendAndReady(requestOf(std::move(change)), std::move(options));
}

QCoro::Task<bool> SendState::sendDeletion(const QString &path, ChangeAbout about, Options options)
{
    return sendAndReady(Change {QStringLiteral("DELETE"), path, {}, false, std::move(about)}, std::move(options));
}

SendState::Request SendState::requestOf(Change change)
{
    // Made when send() starts, while this form exists.
    return [this, change = std::move(change)]() { return write(change); };
}

QCoro::Task<bool> SendState::send(Request request, Options options)
{
    if (m_busy || !request)
        co_return false;
    setBusy(true);
    QPointer<SendState> self = this;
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
    if (failed) {
        if (self) {
            self->setBusy(false);
            if (self->m_open)
                toastAbout(options.about, failure, true);
            // Reported even for a form that was closed but still exists; the toast above needs it
            // open.
            Q_EMIT self->outcome(Outcome::Failed, failure);
        }
        co_return false;
    }
    // Still busy: the form is done and closes; no second press sends again.
    if (self && self->m_open)
        Q_EMIT self->closeRequested();
    // Unless it stays open for its next change.
    if (options.readyAgain && self && self->m_open)
        self->setBusy(false);
    // `self` is tested anew after each signal, since a handler of closeRequested() or
    // busyChanged() may delete the form.
    if (self)
        Q_EMIT self->outcome(result.queued ? Outcome::Queued : Outcome::Taken, successText(result, options));
    // Goes by whether there was an opener at the start: if it has gone since, the form does not
    // take its place, and the change still answers true.
    const auto gone = [&] { return reportsToOpener ? opener.isNull() : self.isNull(); };
    if (gone())
        co_return true;
    if (result.queued)
        toastNotice(successText(result, options), options.about);
    else if (!options.success.isEmpty())
        toastAbout(options.about, options.success, false);
    // From here on the form itself is not touched, so it may be gone while its opener lives.
    // `options` stays in this coroutine's frame, which keeps what `after` captured alive until its
    // task ends.
    if (options.after) {
        QCoro::Task<> next = options.after(result);
        co_await std::move(next);
    }
    co_return true;
}
