#include "offline.h"
#include "async.h"
#include "background.h"
#include "change_about.h"
#include "db.h"
#include "envelope.h"
#include "errors.h"
#include "idempotency_key.h"
#include "offline_log.h"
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
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

namespace {

struct State
{
    bool online = true;
    int pending = 0;
    int othersPending = 0;
    int refused = 0;
    bool syncing = false;
    Offline::Hook hook;
    quint64 tmpCounter = 0;
    bool watching = false;
    // Temporary ids whose server ids a replay of this run learned, in the
    // order learned. Changes queued later in the run get the server's ids.
    QList<QPair<QString, json::value>> learned;
    // A change was queued while a replay ran (one waiting behind a record
    // made offline): the replay goes round once more to send it.
    bool queuedDuringReplay = false;
    // The tries of the server while changes wait (see followRetry()).
    QTimer *retryTimer = nullptr;
    std::chrono::milliseconds firstRetry = 10s;
    std::chrono::milliseconds longestRetry = 60s;
    std::chrono::milliseconds nextRetry = 10s;
    bool probing = false;
    quint64 answers = 0;
    // Changes the server has taken whose rows could not be removed (a full
    // disk, a read-only file): never sent again by this process nor counted
    // as waiting; their removal is tried again at each replay. Row id to owner.
    QHash<qint64, QString> delivered;
    // How often a count of the queue was set: a recount whose answers came
    // while another count was set (a replay's removal) counted a queue that
    // has changed since.
    quint64 countsSet = 0;
    // The number of changes waiting (of every user) last handed to the
    // preference store (see WaitingCount); -1 before the first.
    qint64 waitingAsked = -1;
    // A lower count is handed over after a while: a replay lowers it with
    // every change it sends. A higher one at once, unless one was handed
    // over less than waitingSpacing ago (changes queued one after another):
    // then at the end of it.
    QTimer *waitingTimer = nullptr;
    std::chrono::milliseconds waitingGather = 200ms;
    std::chrono::steady_clock::time_point waitingHandedAt {};

    // From the first use of the offline layer on, it learns of the server's
    // answers through the transport and is asked when a request meets a
    // silent server.
    State()
    {
        Transport::setWatch({[] { Offline::mark(true); }, [] { return Offline::answerCount(); },
            [](quint64 answersWhenSent) { Offline::serverSilent(answersWhenSent); }});
    }
};


State &state()
{
    static State s;
    return s;
}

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

void rememberWaiting(qint64 n)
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

int deliveredOf(const QString &owner)
{
    int n = 0;
    for (auto it = state().delivered.cbegin(); it != state().delivered.cend(); ++it)
        n += it.value() == owner;
    return n;
}

qint64 microsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

const json::value *learnedId(const QString &text, const QList<QPair<QString, json::value>> &learned)
{
    for (const auto &l : learned)
        if (l.first == text)
            return &l.second;
    return nullptr;
}

json::value rewriteList(const json::array &list, const QList<QPair<QString, json::value>> &learned)
{
    json::array out;
    out.reserve(list.size());
    for (const auto &e : list) {
        const json::value *id = e.is_string() ? learnedId(Json::str(e.get_string()), learned) : nullptr;
        out.push_back(id ? *id : e);
    }
    return out;
}

json::value rewriteMap(const json::object &map, const QList<QPair<QString, json::value>> &learned)
{
    json::object out;
    out.reserve(map.size());
    for (const auto &kv : map) {
        const json::value &v = kv.value();
        if (v.is_string()) {
            const json::value *id = learnedId(Json::str(v.get_string()), learned);
            out[kv.key()] = id ? *id : v;
        } else if (v.is_object()) {
            out[kv.key()] = rewriteMap(v.get_object(), learned);
        } else if (v.is_array()) {
            out[kv.key()] = rewriteList(v.get_array(), learned);
        } else {
            out[kv.key()] = v;
        }
    }
    return out;
}

// Statuses after which a queued change is kept for a later replay instead
// of being dropped: the session, a time-out, throttling, the server's own fault.
bool retryLater(int status)
{
    return status == 401 || status == 408 || status == 429 || (status >= 500 && status <= 599);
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

namespace {

// A temporary id as newTmpId() makes it: "tmp", digits, "_", digits.
bool isTmpId(QStringView text)
{
    if (!text.startsWith(QLatin1String("tmp")))
        return false;
    const qsizetype bar = text.indexOf(QLatin1Char('_'));
    if (bar <= 3 || bar == text.size() - 1)
        return false;
    for (qsizetype i = 3; i < text.size(); ++i)
        if (i != bar && !text[i].isDigit())
            return false;
    return true;
}

bool holdsTmpId(const json::value &v)
{
    if (v.is_string())
        return isTmpId(Json::str(v.get_string()));
    if (v.is_object()) {
        for (const auto &kv : v.get_object())
            if (holdsTmpId(kv.value()))
                return true;
    } else if (v.is_array()) {
        // As the replay replaces them: the texts of a list, not its maps.
        for (const auto &e : v.get_array())
            if (e.is_string() && isTmpId(Json::str(e.get_string())))
                return true;
    }
    return false;
}

} // namespace

bool Offline::namesTmpId(const QString &path, const json::value *body)
{
    const QStringView bare = QStringView(path).left(path.indexOf(QLatin1Char('?')) < 0 ? path.size() : path.indexOf(QLatin1Char('?')));
    for (const QStringView segment : bare.split(QLatin1Char('/')))
        if (isTmpId(segment))
            return true;
    return body && holdsTmpId(*body);
}

QList<QPair<QString, json::value>> Offline::learnedIds() { return state().learned; }

QCoro::Task<> Offline::dismissRefused(std::optional<qint64> id)
{
    const QString owner = userKey(Session::user());
    if (owner.isEmpty())
        co_return;
    co_await Db::dismissRefused(owner, id);
    co_await refreshPending();
}

void Offline::setOnline(bool v)
{
    if (state().online == v)
        return;
    state().online = v;
    Q_EMIT instance()->onlineChanged(v);
    // The reads still waiting on the server are answered from the cache
    // now, and sign-out goes on locally.
    if (!v)
        Transport::releaseWaiting();
    followRetry();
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

void Offline::setRetryIntervalsForTesting(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    State &s = state();
    s.firstRetry = first;
    s.longestRetry = longest;
    s.nextRetry = first;
    if (s.retryTimer)
        s.retryTimer->stop();
    followRetry();
}

std::chrono::milliseconds Offline::retryInterval() { return state().nextRetry; }

bool Offline::retryScheduled() { return state().retryTimer && state().retryTimer->isActive(); }

void Offline::followRetry()
{
    State &s = state();
    if (s.online)
        s.nextRetry = s.firstRetry;
    if (!s.retryTimer)
        return;
    // Tried whether or not changes wait, so that the state shown follows the
    // server; only while someone is signed in (the sign-in screen asks the
    // server itself) and once start-up has set the hook.
    const bool wanted = !s.online && !s.syncing && s.hook && Session::token();
    if (!wanted) {
        s.retryTimer->stop();
        return;
    }
    // A try under way sets the next one when it ends.
    if (!s.probing && !s.retryTimer->isActive())
        s.retryTimer->start(s.nextRetry);
}

QCoro::Task<> Offline::tryServer()
{
    if (state().online)
        co_return;
    co_await probe(Try::Press);
}

quint64 Offline::answerCount() { return state().answers; }

void Offline::serverSilent(quint64 answersWhenSent)
{
    State &s = state();
    // An answer since the request left: the server is there, only slow with this one.
    if (!s.online || s.answers != answersWhenSent || s.probing || !s.hook)
        return;
    qCDebug(lcOffline) << "no answer for a while: the server is tried";
    fireAndForget(probe(Try::Silence), lcOffline());
}

QCoro::Task<> Offline::probe(Try kind)
{
    State &s = state();
    // A try under way answers for this one too (and sets the next try).
    if (s.probing)
        co_return;
    if (kind == Try::Timer && (s.syncing || s.online || !s.hook || !Session::token())) {
        followRetry();
        co_return;
    }
    if (kind == Try::Silence && !s.online)
        co_return;
    s.probing = true;
    const quint64 answersBefore = s.answers;
    // Any answer, an error status included, marks the server reachable
    // and so starts the replay. (The token sent may be one the server no
    // longer knows, as after a sign-in made offline: its 401 counts too.)
    const bool reached = co_await Transport::reach(Transport::checkTimeout());
    s.probing = false;
    // An answer to another request meanwhile says as much as one to this.
    if (!reached && s.answers == answersBefore) {
        if (kind == Try::Timer)
            s.nextRetry = std::min(s.nextRetry * 2, s.longestRetry);
        qCDebug(lcOffline) << "the server cannot be reached; next try in" << s.nextRetry.count() << "ms";
        mark(false);
    } else {
        qCDebug(lcOffline) << "the server answers";
    }
    followRetry();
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

QCoro::Task<> Offline::keyKeyless(std::vector<QueuedChange> &changes)
{
    for (QueuedChange &change : changes) {
        if (!change.idempotencyKey.isEmpty())
            continue;
        change.idempotencyKey = IdempotencyKey::fresh();
        co_await Db::storeIdempotencyKey(change.id, change.idempotencyKey);
    }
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

void Offline::mark(bool reachable)
{
    if (reachable)
        ++state().answers;
    const bool was = state().online;
    setOnline(reachable);
    if (reachable && !was && state().pending > 0)
        startReplay();
}

QString Offline::userKey(const std::optional<json::object> &user)
{
    if (!user)
        return {};
    if (const json::value *id = user->if_contains("id")) {
        if (id->is_int64())
            return QString::number(id->get_int64());
        if (id->is_uint64())
            return QString::number(id->get_uint64());
        if (id->is_string() && !id->get_string().empty())
            return QString::fromLatin1(QUrl::toPercentEncoding(Json::str(id->get_string())));
    }
    const QString email = Json::text(*user, "email").trimmed().toLower();
    if (email.isEmpty())
        return {};
    return QStringLiteral("e:") + QString::fromLatin1(QUrl::toPercentEncoding(email));
}

Offline::Scope Offline::scope() { return Scope {userKey(Session::user()), Session::branchId()}; }

QString Offline::cacheKey(const QString &path, std::optional<Scope> scope)
{
    const Scope sc = scope ? *scope : Offline::scope();
    const QString branch = sc.branch ? QString::number(*sc.branch) : QStringLiteral("*");
    return sc.user + QLatin1Char('|') + branch + QLatin1Char('|') + path;
}

QCoro::Task<> Offline::cache(QString path, const json::value &value, std::optional<Scope> scope)
{
    const QString key = cacheKey(path, scope);
    try {
        // Written on the thread pool: a large answer must not stop the window
        // drawing. The caller awaits this, so the value stays as it is meanwhile.
        auto writing = runInBackground([&value] { return Json::writeUtf8(value); });
        QByteArray text = co_await settle(writing);
        co_await Db::cacheText(key, std::move(text));
    } catch (...) {
        // the cache is a convenience: a failed write is ignored
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

QCoro::Task<> Offline::recache(QString path, const json::value &value, Scope scope)
{
    const QString key = cacheKey(path, scope);
    try {
        const std::optional<QString> storedAt = co_await Db::cachedAt(key);
        auto writing = runInBackground([&value] { return Json::writeUtf8(value); });
        QByteArray text = co_await settle(writing);
        co_await Db::cacheText(key, std::move(text), storedAt);
    } catch (...) {
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

QCoro::Task<> Offline::cacheText(QString path, QByteArray utf8, std::optional<Scope> scope)
{
    try {
        co_await Db::cacheText(cacheKey(path, scope), std::move(utf8));
    } catch (...) {
        // the cache is a convenience: a failed write is ignored
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

QCoro::Task<std::optional<QByteArray>> Offline::readCacheText(QString path, std::optional<Scope> scope)
{
    std::optional<QByteArray> text;
    try {
        text = co_await Db::readCacheText(cacheKey(path, scope));
    } catch (...) {
        co_return std::nullopt;
    }
    // "null" (an empty answer) counts as nothing cached, as for readCache().
    if (!text || (text->size() < 16 && text->trimmed() == "null"))
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<std::optional<QDateTime>> Offline::cachedAt(QString path, std::optional<Scope> scope)
{
    std::optional<QString> stored;
    try {
        stored = co_await Db::cachedAt(cacheKey(path, scope));
    } catch (...) {
        qCDebug(lcOffline) << "the time of a cached answer could not be read:" << currentErrorText();
    }
    if (!stored)
        co_return std::nullopt;
    const QDateTime at = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    if (!at.isValid())
        co_return std::nullopt;
    co_return at;
}

QCoro::Task<std::optional<json::value>> Offline::readCache(QString path, std::optional<Scope> scope)
{
    const QString key = cacheKey(path, scope);
    std::optional<QString> text;
    try {
        text = co_await Db::readCache(key);
    } catch (...) {
        qCDebug(lcOffline) << "cache read failed for" << pathForLog(path) << ":" << currentErrorText();
        co_return std::nullopt;
    }
    if (!text)
        co_return std::nullopt;
    try {
        json::value v = Json::parse(*text);
        if (v.is_null())
            co_return std::nullopt;
        co_return v;
    } catch (...) {
        qCDebug(lcOffline) << "cached answer for" << pathForLog(path) << "does not parse";
        co_return std::nullopt;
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

QString Offline::newTmpId()
{
    ++state().tmpCounter;
    return QStringLiteral("tmp") + QString::number(state().tmpCounter) + QLatin1Char('_')
        + QString::number(microsSinceEpoch());
}

QString Offline::rewritePath(QString path, const QList<QPair<QString, json::value>> &learned)
{
    for (const auto &l : learned)
        path.replace(l.first, Envelope::idText(l.second));
    return path;
}

json::value Offline::rewriteBody(const json::value &body, const QList<QPair<QString, json::value>> &learned)
{
    if (learned.isEmpty())
        return body;
    if (body.is_object())
        return rewriteMap(body.get_object(), learned);
    if (body.is_array())
        return rewriteList(body.get_array(), learned);
    return body;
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
    // A change's path as it is sent: the server's ids learned so far in place
    // of temporary ones (what was learned before the change was stored is in
    // it already, with the key of the rewritten request).
    const auto pathOf = [&queue](size_t i) { return rewritePath(queue[i].path, state().learned); };
    // Its request: the address, the headers and the body, rewritten likewise.
    const auto requestOf = [&queue](size_t i, const QString &path) {
        const json::value *body = queue[i].body ? &*queue[i].body : nullptr;
        std::optional<json::value> rewritten;
        if (body && !state().learned.isEmpty())
            body = &rewritten.emplace(rewriteBody(*body, state().learned));
        return Transport::prepare(queue[i].method, path, body, queue[i].idempotencyKey);
    };
    // The request of the change after the one being removed, made while the
    // database removes it; it is sent only once that removal is committed.
    std::optional<Transport::Outgoing> ahead;
    const auto makeAhead = [&](size_t next) {
        if (next >= queue.size())
            return;
        try {
            ahead = requestOf(next, pathOf(next));
        } catch (...) {
            // made again in its turn, where its failure counts
        }
    };
    for (size_t i = 0; i < queue.size(); ++i) {
        std::optional<Transport::Outgoing> out = std::exchange(ahead, std::nullopt);
        // Sent with the token of the user who made them, and no other: a
        // session that changed meanwhile stops the replay.
        if (userKey(Session::user()) != owner || !Session::token()) {
            qCDebug(lcOffline) << "session changed: replay stopped";
            break;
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
            if (change.tmp && !change.tmp->isEmpty()) {
                if (const json::value *id = Envelope::createdId(answer)) {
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
            }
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
            continue;
        }

        if (unreachable || unreadable) {
            qCDebug(lcOffline) << "change" << rowId
                               << (unreachable ? "did not reach the server" : "was answered by something else than the server")
                               << ": replay stopped";
            mark(false);
            break;
        }
        if (!state().online || retryLater(status)) {
            qCDebug(lcOffline) << "change" << rowId << "kept for later, status" << status;
            break;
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
    }
}

QCoro::Task<> Offline::migrateFromPrefs()
{
    QSettings prefs;
    const QVariant queue = prefs.value(QStringLiteral("queue"));
    if (queue.typeId() == QMetaType::QString && !queue.toString().isEmpty()) {
        try {
            const json::value list = Json::parse(queue.toString());
            if (list.is_array()) {
                for (const auto &e : list.get_array()) {
                    if (!e.is_object())
                        break;
                    QueuedChange change = QueuedChange::fromMap(e.get_object());
                    if (change.idempotencyKey.isEmpty())
                        change.idempotencyKey = IdempotencyKey::fresh();
                    co_await Db::enqueue(std::move(change));
                }
            }
        } catch (...) {
            // what was moved before the failure stays moved
            qCDebug(lcOffline) << "the older queue could not be moved whole";
        }
        prefs.remove(QStringLiteral("queue"));
    }
    const QStringList keys = prefs.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(QLatin1String("c:")))
            continue;
        const QVariant v = prefs.value(key);
        if (v.typeId() == QMetaType::QString) {
            try {
                co_await Db::cacheResponse(key.mid(2), v.toString());
            } catch (...) {
                qCDebug(lcOffline) << "an older cache entry could not be moved";
            }
        }
        prefs.remove(key);
    }
    prefs.sync();
}
