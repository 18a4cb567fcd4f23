// Offline: the one instance and its observable values, the counts of the
// queue (the user's, the others', the refused changes, and how many wait as
// the preference store keeps it), what waits or was refused, queueing a
// change, start-up and the following of the session.

#include "offline.h"
#include "async.h"
#include "change_about.h"
#include "db.h"
#include "errors.h"
#include "idempotency_key.h"
#include "offline_log.h"
#include "offline_state.h"
#include "preference_store.h"
#include "provisional.h"
#include "network_monitor.h"
#include "transport.h"
#include "session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QQmlEngine>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

namespace {

// The preference that holds how many changes waited (of every user) when the
// queue last changed: kept outside the database, so that a database found
// damaged can still be said to have held them.
const QString waitingKey = QStringLiteral("queue_waiting");

// The count as the preference store keeps it. Each write of the store waits
// for the disk (an atomic save), so it is written on a thread of the pool;
// whichever write comes last writes the latest count.
struct WaitingCount
{
    QMutex mutex;
    qint64 stored = -1; // under mutex: what the store holds, -1 when not known
    std::atomic<qint64> latest {-1};

    void write()
    {
        QMutexLocker lock(&mutex);
        const qint64 n = latest.load();
        if (n < 0 || n == stored)
            return;
        QSettings().setValue(waitingKey, n);
        stored = n;
    }
};

WaitingCount &waitingCount()
{
    static WaitingCount w;
    return w;
}

constexpr std::chrono::milliseconds waitingSpacing = 200ms;

void writeWaitingSoon()
{
    State &s = state();
    s.waitingAsked = waitingCount().latest.load();
    s.waitingHandedAt = std::chrono::steady_clock::now();
    QThreadPool::globalInstance()->start([] { waitingCount().write(); });
}

// Written before this returns, on this thread.
void writeWaitingNow()
{
    State &s = state();
    if (s.waitingTimer)
        s.waitingTimer->stop();
    s.waitingAsked = waitingCount().latest.load();
    waitingCount().write();
}

} // namespace

void offline_detail::rememberWaiting(qint64 n)
{
    State &s = state();
    const qint64 count = std::max<qint64>(n, 0);
    waitingCount().latest = count;
    if (!s.waitingTimer) {
        s.waitingTimer = new QTimer;
        s.waitingTimer->setSingleShot(true);
        QObject::connect(s.waitingTimer, &QTimer::timeout, [] { writeWaitingSoon(); });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { writeWaitingNow(); });
    }
    // One more waits: handed over at once, so that a program that ends
    // without warning still counts it. Fewer: after a while.
    if (count > s.waitingAsked) {
        const auto since = std::chrono::steady_clock::now() - s.waitingHandedAt;
        if (since >= waitingSpacing) {
            s.waitingTimer->stop();
            writeWaitingSoon();
            return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(waitingSpacing - since);
        if (!s.waitingTimer->isActive() || std::chrono::milliseconds(s.waitingTimer->remainingTime()) > left)
            s.waitingTimer->start(left);
        return;
    }
    if (!s.waitingTimer->isActive())
        s.waitingTimer->start(s.waitingGather);
}

namespace {

int deliveredOf(const QString &owner)
{
    int n = 0;
    for (auto it = state().delivered.cbegin(); it != state().delivered.cend(); ++it)
        n += it.value() == owner;
    return n;
}

} // namespace

Offline::Offline()
{
    state().retryTimer = new QTimer(this);
    state().retryTimer->setSingleShot(true);
    connect(state().retryTimer, &QTimer::timeout, this, [] { fireAndForget(probe(Try::Timer), lcOffline()); });
    // Every sign-in, offline sign-in and sign-out: the queue counts the user now signed in.
    connect(Session::notifier(), &SessionSignals::sessionChanged, this,
        [] { fireAndForget(followSession(), lcOffline()); });
}

Offline *Offline::instance()
{
    static Offline *o = new Offline;
    return o;
}

Offline *Offline::create(QQmlEngine *, QJSEngine *)
{
    Offline *o = instance();
    QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
    return o;
}

bool Offline::online() { return state().online; }
int Offline::pending() { return state().pending; }
int Offline::othersPending() { return state().othersPending; }
bool Offline::syncing() { return state().syncing; }
int Offline::refused() { return state().refused; }

void Offline::setRefused(int v)
{
    ++state().countsSet;
    if (state().refused == v)
        return;
    state().refused = v;
    Q_EMIT instance()->refusedChanged(v);
}

QCoro::Task<json::array> Offline::refusedChanges()
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty())
        co_return json::array();
    co_return co_await Db::refusedChanges(owner);
}

QCoro::Task<json::array> Offline::waitingForContract(qint64 contractId)
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty())
        co_return json::array();
    json::array rows = co_await Db::queuedForContract(owner, contractId);
    if (state().delivered.isEmpty())
        co_return rows;
    // Taken by the server already, though their rows could not be removed.
    json::array waiting;
    for (json::value &r : rows)
        if (!state().delivered.contains(Json::integer(r, "id").value_or(0)))
            waiting.push_back(std::move(r));
    co_return waiting;
}

QCoro::Task<json::array> Offline::madeOffline(QString path)
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty())
        co_return json::array();
    const json::array rows = co_await Db::queuedCreations(owner, path);
    json::array records;
    for (const json::value &r : rows) {
        const json::value *body = Json::get(r, "body");
        const ChangeAbout what = ChangeAbout::of(QStringLiteral("POST"), path, body, Json::get(r, "about"));
        records.push_back(Provisional::record(
            what.kind, body && body->is_object() ? body->get_object() : json::object(), Json::text(r, "tmp")));
    }
    co_return records;
}

QCoro::Task<> Offline::dismissRefused(std::optional<qint64> id)
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty())
        co_return;
    co_await Db::dismissRefused(owner, id);
    co_await refreshPending();
}

void Offline::setPending(int v)
{
    ++state().countsSet;
    if (state().pending == v)
        return;
    state().pending = v;
    Q_EMIT instance()->pendingChanged(v);
    followRetry();
}

void Offline::setOthersPending(int v)
{
    ++state().countsSet;
    if (state().othersPending == v)
        return;
    state().othersPending = v;
    Q_EMIT instance()->othersPendingChanged(v);
}

void Offline::setSyncing(bool v)
{
    if (state().syncing == v)
        return;
    state().syncing = v;
    Q_EMIT instance()->syncingChanged(v);
    followRetry();
}

void Offline::setSyncHook(Hook hook)
{
    state().hook = std::move(hook);
    followRetry();
}
bool Offline::hasSyncHook() { return bool(state().hook); }

void Offline::startReplay()
{
    if (state().hook)
        fireAndForget(state().hook(), lcOffline());
}

void Offline::replayIfPending()
{
    if (state().pending > 0)
        startReplay();
}

void Offline::setWaitingGatherForTesting(std::chrono::milliseconds gather)
{
    State &s = state();
    s.waitingGather = gather;
    if (s.waitingTimer && s.waitingTimer->isActive())
        s.waitingTimer->start(gather);
}

bool Offline::waitingCountIdleForTesting()
{
    const State &s = state();
    return !(s.waitingTimer && s.waitingTimer->isActive())
        && std::chrono::steady_clock::now() - s.waitingHandedAt >= waitingSpacing;
}

void Offline::resetForTesting()
{
    instance();
    State &s = state();
    s.online = true;
    s.pending = 0;
    s.othersPending = 0;
    s.refused = 0;
    s.syncing = false;
    s.hook = nullptr;
    s.learned.clear();
    s.watching = false;
    s.firstRetry = 10s;
    s.longestRetry = 60s;
    s.nextRetry = 10s;
    s.probing = false;
    s.answers = 0;
    s.delivered.clear();
    s.queuedDuringReplay = false;
    writeWaitingNow(); // as a program that ends does
    {
        WaitingCount &w = waitingCount();
        QMutexLocker lock(&w.mutex);
        w.stored = -1; // the next test may start from other preferences
        w.latest = -1;
    }
    s.waitingAsked = -1;
    s.waitingGather = 200ms;
    s.waitingHandedAt = {};
    if (s.retryTimer)
        s.retryTimer->stop();
}

QCoro::Task<> Offline::init()
{
    instance();
    // The preference store's file holds the protected session token: it is
    // readable by this user only, and stays so when it is written again.
    PreferenceStore::makePrivate();
    co_await Db::init();
    co_await migrateFromPrefs();
    // The changes an older version queued without a key get theirs now,
    // before anything is sent (a disk that refuses leaves it to the replay).
    try {
        const QList<qint64> keyless = co_await Db::keylessQueueItems();
        for (const qint64 id : keyless)
            co_await Db::storeIdempotencyKey(id, IdempotencyKey::fresh());
    } catch (const DbError &e) {
        qCDebug(lcOffline) << "queued changes could not be given their keys:" << e.message();
    }
    co_await followSession();

    NetworkMonitor *monitor = NetworkMonitor::instance();
    try {
        setOnline(monitor->connected());
    } catch (...) {
        // the state stays as it was
    }
    if (!state().watching) {
        state().watching = true;
        QObject::connect(monitor, &NetworkMonitor::connectedChanged, instance(), [](bool connected) {
            const bool was = state().online;
            setOnline(connected);
            if (connected && !was)
                startReplay();
        });
        monitor->startWatching();
    }
}

QCoro::Task<> Offline::enqueue(QueuedChange change)
{
    if (!state().learned.isEmpty()) {
        const QString newPath = rewritePath(change.path, state().learned);
        bool changed = newPath != change.path;
        change.path = newPath;
        if (change.body && !change.body->is_null()) {
            json::value rewritten = rewriteBody(*change.body, state().learned);
            changed = changed || rewritten != *change.body;
            change.body = std::move(rewritten);
        }
        // What is queued is no longer the request that was tried: it gets a
        // key of its own.
        if (changed)
            change.idempotencyKey = IdempotencyKey::fresh();
    }
    if (change.idempotencyKey.isEmpty())
        change.idempotencyKey = IdempotencyKey::fresh();
    if (change.queuedAt.isEmpty())
        change.queuedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!change.owner) {
        if (const QString me = userKey(Session::user()); !me.isEmpty())
            change.owner = me;
    }
    co_await Db::enqueue(std::move(change));
    if (state().syncing)
        state().queuedDuringReplay = true;
    co_await refreshPending();
}

std::optional<int> Offline::waitingWhenLastChanged()
{
    writeWaitingNow();
    const QVariant v = QSettings().value(waitingKey);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return n;
}

QCoro::Task<> Offline::refreshPending()
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty()) {
        // Nobody signed in: nothing to show, at once; the count kept outside
        // the database follows when the worker thread answers.
        setPending(0);
        setOthersPending(0);
        setRefused(0);
        if (Db::isOpen())
            rememberWaiting(co_await Db::queueCount() - state().delivered.size());
        co_return;
    }
    for (;;) {
        const quint64 countsBefore = state().countsSet;
        const qint64 count = co_await Db::queueCount(owner) - deliveredOf(owner);
        const qint64 all = co_await Db::queueCount() - state().delivered.size();
        const qint64 refusedCount = co_await Db::refusedCount(owner);
        // A replay removed a change meanwhile and set its count: these
        // counts may be from before it, so the queue is counted again.
        if (state().countsSet != countsBefore)
            continue;
        if (Db::isOpen())
            rememberWaiting(all);
        // Read again: the session may have changed during the counts.
        if (userKey(Session::user()) != owner)
            co_return;
        setPending(int(std::max<qint64>(count, 0)));
        setOthersPending(int(std::max<qint64>(all - count, 0)));
        setRefused(int(refusedCount));
        co_return;
    }
}

QCoro::Task<> Offline::followSession()
{
    const QString owner = userKey(Session::user());
    try {
        if (!owner.isEmpty())
            co_await Db::claimUnowned(owner);
        co_await refreshPending();
    } catch (...) {
        qCDebug(lcOffline) << "the queue could not be counted for the new session:" << currentErrorText();
    }
    // Another session, or none: whether the server is tried again depends on it.
    followRetry();
}
