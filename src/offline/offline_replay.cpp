// Offline: the replay of the signed-in user's queue, one change per step.

#include "offline.h"
#include "db.h"
#include "envelope.h"
#include "errors.h"
#include "idempotency_key.h"
#include "offline_log.h"
#include "offline_state.h"
#include "transport.h"
#include "session.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

namespace {

// Statuses after which a queued change is kept for a later replay instead
// of being dropped: the session, a time-out, throttling, the server's own fault.
bool retryLater(int status)
{
    return status == 401 || status == 408 || status == 429 || (status >= 500 && status <= 599);
}

} // namespace

QCoro::Task<> Offline::keyKeyless(std::vector<QueuedChange> &changes)
{
    for (QueuedChange &change : changes) {
        if (!change.idempotencyKey.isEmpty())
            continue;
        change.idempotencyKey = IdempotencyKey::fresh();
        co_await Db::storeIdempotencyKey(change.id, change.idempotencyKey);
    }
}

QCoro::Task<> Offline::drain()
{
    if (state().syncing)
        co_return;
    // Without a session there is nobody to send the changes as.
    const QString owner = userKey(Session::user());
    if (!Session::token() || owner.isEmpty())
        co_return;
    setSyncing(true);
    std::exception_ptr failure;
    QStringList done;
    try {
        do {
            state().queuedDuringReplay = false;
            co_await drainQueue(owner, done);
        } while (state().queuedDuringReplay && state().online && userKey(Session::user()) == owner
            && Session::token());
    } catch (...) {
        failure = std::current_exception();
    }
    setSyncing(false);
    if (!done.isEmpty())
        Q_EMIT instance()->changesSent(done);
    if (failure)
        std::rethrow_exception(failure);
}

// One replay of a user's queue, change by change.
struct Offline::Replay
{
    // What became of one change: taken by the server (and out of the queue),
    // refused by it (and among the refused changes), or kept with the rest of
    // the queue for a later replay.
    enum class Step { Sent, Stop, Refused };

    const QString owner;
    QStringList &done;
    std::vector<QueuedChange> &queue;
    // The request of the change after the one being removed, made while the
    // database removes it; it is sent only once that removal is committed.
    std::optional<Transport::Outgoing> ahead;

    // A change's path as it is sent: the server's ids learned so far in place
    // of temporary ones (what was learned before the change was stored is in
    // it already, with the key of the rewritten request).
    QString pathOf(size_t i) const { return rewritePath(queue[i].path, state().learned); }
    // Its request: the address, the headers and the body, rewritten likewise.
    Transport::Outgoing requestOf(size_t i, const QString &path) const
    {
        const json::value *body = queue[i].body ? &*queue[i].body : nullptr;
        std::optional<json::value> rewritten;
        if (body && !state().learned.isEmpty())
            body = &rewritten.emplace(rewriteBody(*body, state().learned));
        return Transport::prepare(queue[i].method, path, body, queue[i].idempotencyKey);
    }
    void makeAhead(size_t next)
    {
        if (next >= queue.size())
            return;
        try {
            ahead = requestOf(next, pathOf(next));
        } catch (...) {
            // made again in its turn, where its failure counts
        }
    }

    QCoro::Task<Step> step(size_t i);
    // The server's id of a record made offline, from the answer to the change
    // that made it (queue[i]), given to the stored changes after it.
    QCoro::Task<> learnId(size_t i, const json::value &answer);
};

QCoro::Task<> Offline::drainQueue(QString owner, QStringList &done)
{
    // Rows of changes already taken by the server go now if the disk lets them.
    for (const qint64 id : state().delivered.keys()) {
        try {
            co_await Db::removeQueueItem(id);
            state().delivered.remove(id);
        } catch (const DbError &) {
            // still kept out of the replay
        }
    }
    Db::QueueRead read = co_await Db::readQueue(owner);
    co_await keyKeyless(read.changes);
    if (!state().delivered.isEmpty())
        std::erase_if(read.changes, [](const QueuedChange &c) { return state().delivered.contains(c.id); });
    // Each unreadable change is told once: it has left the queue for good.
    for (const qint64 id : std::as_const(read.setAside))
        Q_EMIT instance()->changeSetAside(id);
    if (!read.setAside.isEmpty())
        co_await refreshPending();
    std::vector<QueuedChange> &queue = read.changes;
    qCDebug(lcOffline) << "replay of" << queue.size() << "changes";
    Replay replay {owner, done, queue, std::nullopt};
    for (size_t i = 0; i < queue.size(); ++i)
        if (co_await replay.step(i) == Replay::Step::Stop)
            break;
}

QCoro::Task<Offline::Replay::Step> Offline::Replay::step(size_t i)
{
    std::optional<Transport::Outgoing> out = std::exchange(ahead, std::nullopt);
    // Sent with the token of the user who made them, and no other: a
    // session that changed meanwhile stops the replay.
    if (userKey(Session::user()) != owner || !Session::token()) {
        qCDebug(lcOffline) << "session changed: replay stopped";
        co_return Step::Stop;
    }
    QueuedChange &change = queue[i];
    const qint64 rowId = change.id;
    const QString method = change.method;
    const QString path = pathOf(i);

    bool sent = false;
    bool unreachable = false;
    // An answer that is not the server's JSON (a network's sign-in page,
    // a proxy's error page) says nothing of the change: it stays queued.
    bool unreadable = false;
    int status = 0;
    QString message;
    json::value answer;
    try {
        if (!out)
            out = requestOf(i, path);
        auto sending = Transport::sendPrepared(std::move(*out));
        answer = co_await sending;
        sent = answer.is_null() || answer.is_object();
        unreadable = !sent;
    } catch (const NetworkError &) {
        unreachable = true;
    } catch (const ApiError &e) {
        status = e.status();
        message = e.message();
        unreadable = !e.fromServer();
    } catch (const FormatError &) {
        unreadable = true;
    }

    if (sent) {
        co_await learnId(i, answer);
        // Removed before the next change is sent; the count follows the
        // removal without counting the queue again.
        auto removal = Db::removeQueueItemAndCount(rowId, owner);
        makeAhead(i + 1);
        std::optional<qint64> left;
        std::optional<QString> notRemoved;
        try {
            left = co_await removal;
        } catch (const DbError &e) {
            notRemoved = e.words();
        }
        if (notRemoved) {
            // The server has it: it must not go again, nor wait in the
            // banner. Should the row outlive this process, its next
            // sending carries the same idempotency key, which the server
            // answers without applying it twice.
            qCDebug(lcOffline) << "sent change" << rowId << "could not be removed from the queue";
            state().delivered.insert(rowId, owner);
            Q_EMIT instance()->sentChangeNotRemoved(*notRemoved);
            co_await refreshPending();
        } else if (userKey(Session::user()) == owner) {
            setPending(int(*left));
            rememberWaiting(*left + state().othersPending);
        }
        done.append(path);
        qCDebug(lcOffline) << "sent change" << rowId << method << pathForLog(path);
        co_return Step::Sent;
    }

    if (unreachable || unreadable) {
        qCDebug(lcOffline) << "change" << rowId
                           << (unreachable ? "did not reach the server" : "was answered by something else than the server")
                           << ": replay stopped";
        mark(false);
        co_return Step::Stop;
    }
    if (!state().online || retryLater(status)) {
        qCDebug(lcOffline) << "change" << rowId << "kept for later, status" << status;
        co_return Step::Stop;
    }
    qCDebug(lcOffline) << "change" << rowId << "refused by the server, status" << status;

    // The server refused the change: it leaves the queue for the list of
    // refused changes, which the application shell shows until the user
    // has seen it.
    std::optional<json::value> shownBody;
    if (change.body)
        shownBody = state().learned.isEmpty() ? *change.body : rewriteBody(*change.body, state().learned);
    auto refusal = Db::refuseQueueItem(rowId, owner, path, std::move(shownBody), status, message);
    makeAhead(i + 1);
    const qint64 left = co_await refusal;
    const qint64 refusedCount = co_await Db::refusedCount(owner);
    if (userKey(Session::user()) == owner) {
        setPending(int(left));
        setRefused(int(refusedCount));
        rememberWaiting(left + state().othersPending);
    }
    done.append(path);
    Q_EMIT instance()->changeRejected(method, path, message);
    co_return Step::Refused;
}

QCoro::Task<> Offline::Replay::learnId(size_t i, const json::value &answer)
{
    const QueuedChange &change = queue[i];
    if (!change.tmp || change.tmp->isEmpty())
        co_return;
    const json::value *id = Envelope::createdId(answer);
    if (!id)
        co_return;
    state().learned.append({*change.tmp, *id});
    // The stored changes after this one get the server's id
    // now, so that a replay stopped later cannot send a
    // temporary id.
    for (size_t j = i + 1; j < queue.size(); ++j) {
        QueuedChange &later = queue[j];
        const QString newPath = rewritePath(later.path, state().learned);
        std::optional<json::value> newBody;
        bool bodyChanged = false;
        if (later.body) {
            newBody = rewriteBody(*later.body, state().learned);
            bodyChanged = *newBody != *later.body;
        }
        if (newPath == later.path && !bodyChanged)
            continue;
        // A new request: a new key, stored before it is sent.
        const QString newKey = IdempotencyKey::fresh();
        co_await Db::updateQueueItem(later.id, newPath, newBody, newKey);
        later.path = newPath;
        later.idempotencyKey = newKey;
        if (newBody)
            later.body = std::move(*newBody);
    }
}
