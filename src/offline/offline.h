#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

#include "json_util.h"
#include "queued_change.h"

// Keeps the program usable while the server cannot be reached: whether it is
// reachable, the response cache and the change queue over the local
// database, temporary ids for records made offline, and the replay of the
// queue in order once the server answers again. Static members; the one
// instance only carries the observable values' signals.
class QQmlEngine;
class QJSEngine;

class Offline : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    // The signed-in user's queued changes (what the sync banner counts).
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // Changes other users queued on this computer, waiting for them to sign
    // in again (only counted: never shown, never sent by anyone else); 0
    // while nobody is signed in.
    Q_PROPERTY(int othersPending READ othersPending NOTIFY othersPendingChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)
    // The signed-in user's changes that the server refused during a replay,
    // kept until the user dismisses them (never sent again).
    Q_PROPERTY(int refused READ refused NOTIFY refusedChanged)

public:
    static Offline *instance();
    // The QML singleton is the one instance.
    static Offline *create(QQmlEngine *, QJSEngine *);

    static bool online();
    static int pending();
    static int othersPending();
    static bool syncing();
    static int refused();

    // The signed-in user's refused changes, oldest first (see
    // Db::refusedChanges); empty while nobody is signed in.
    static QCoro::Task<json::array> refusedChanges();
    // The signed-in user's changes of one contract that wait to be sent
    // (Db::queuedForContract), oldest first; empty while nobody is signed in.
    // The pending count's signal tells when they may have changed.
    static QCoro::Task<json::array> waitingForContract(qint64 contractId);
    // The records the signed-in user made offline at `path` (a POST of
    // /customers, /contracts or /staff kept in the queue) as the cache shows
    // them (Provisional::record), newest first; empty once they are sent.
    static QCoro::Task<json::array> madeOffline(QString path);
    // Whether a path or a body still names a record made offline by its
    // temporary id (a whole text value, or a segment of the path).
    static bool namesTmpId(const QString &path, const json::value *body);
    // Forgets one of them (by its id), or all of them when none is given.
    static QCoro::Task<> dismissRefused(std::optional<qint64> id = std::nullopt);

    // Start-up: opens the database, moves older preference data into it,
    // counts the queue and follows the network monitor. A failure to open
    // the database reaches the caller.
    static QCoro::Task<> init();
    // How many changes (of every user) waited when the queue last changed, as
    // the preference store keeps it outside the database; none when it was
    // never written. Read it before init(), which writes it again.
    static std::optional<int> waitingWhenLastChanged();
    // How long a lower count waits before it is written (200 ms); a higher
    // one is written at once unless another was less than 200 ms ago.
    static void setWaitingGatherForTesting(std::chrono::milliseconds gather);
    // Nothing waits to be written, and a higher count would be at once.
    static bool waitingCountIdleForTesting();
    static void mark(bool reachable);
    // After a sign-in that reached the server: the user's waiting changes
    // are sent at once (through the hook), whatever the flag said before.
    static void replayIfPending();

    // While someone is signed in and the server counts as unreachable, a
    // light request (GET /me, answered within Transport::checkTimeout()) tries it
    // again on its own, whether or not changes wait: first after `first`,
    // then after twice the last wait up to `longest` (10 s to 1 min, so that
    // the server's return shows within a minute); never while a replay runs.
    // Its answer marks the server reachable, which replays the queue. Tests
    // shorten the waits.
    static void setRetryIntervalsForTesting(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // The wait before the next try (the first one again once the server answers).
    static std::chrono::milliseconds retryInterval();
    static bool retryScheduled();
    // The same try at once (the sync button while nothing of the user's
    // waits); nothing while the server counts as reachable. Ends with it.
    static QCoro::Task<> tryServer();
    // How many answers of the server this process has seen (every
    // mark(true)). A request takes it when it leaves; when it has had no
    // answer for Transport::stallDelay(), serverSilent() with that number tries the
    // server at once, unless it answered something since: when that try gets
    // no answer either, the server counts as unreachable, and the reads that
    // wait on it are answered from the cache.
    static quint64 answerCount();
    static void serverSilent(quint64 answersWhenSent);

    // Whose data a read or a change is: the signed-in user (its key, empty
    // while nobody is signed in) and the branch sent with the request (none
    // for all branches). Taken when a request is built, so that an answer
    // arriving after a change of session or branch is kept where it belongs.
    struct Scope
    {
        QString user;
        std::optional<qint64> branch;
    };
    static Scope scope();
    // The user's key: the server's id of the user (the e-mail in lower case
    // when the record has no id); empty for no user.
    static QString userKey(const std::optional<json::object> &user);
    // The cache's key of a path in a scope (the current one when none is
    // given): the user, the branch or "*" and the path, joined by "|". Reads
    // made while nobody is signed in (no token, so only what the server
    // shows anyone) have a scope of their own, the empty user.
    static QString cacheKey(const QString &path, std::optional<Scope> scope = std::nullopt);

    // The response cache, scoped as above: a user reads only what that user
    // read for that branch. Entries of other users stay until a read of the
    // same key replaces them; nothing is cleared at sign-out.
    // A failure to keep an answer is ignored. The caller awaits it and keeps
    // the value as it is until then (it is written on the thread pool).
    static QCoro::Task<> cache(QString path, const json::value &value, std::optional<Scope> scope = std::nullopt);
    // The same for an entry changed here (what a change kept offline shows,
    // see Provisional): it keeps the time the server's answer was stored.
    static QCoro::Task<> recache(QString path, const json::value &value, Scope scope);
    static QCoro::Task<std::optional<json::value>> readCache(QString path, std::optional<Scope> scope = std::nullopt);
    // The same entries as JSON text in UTF-8, for answers read without
    // decoding them whole (Api::getText); written as given, without a copy.
    static QCoro::Task<> cacheText(QString path, QByteArray utf8, std::optional<Scope> scope = std::nullopt);
    static QCoro::Task<std::optional<QByteArray>> readCacheText(
        QString path, std::optional<Scope> scope = std::nullopt);
    // When the cached answer of that path was stored, in local time; none
    // when nothing is cached or the time does not read.
    static QCoro::Task<std::optional<QDateTime>> cachedAt(QString path, std::optional<Scope> scope = std::nullopt);
    // Queues a change: the current user's when it names no owner, with the
    // server's ids learned so far in place of temporary ones (a rewritten
    // change gets a key of its own), and its words (`about`) as given.
    static QCoro::Task<> enqueue(QueuedChange change);
    static QString newTmpId();
    // Sends the signed-in user's queued changes in order; other users'
    // changes wait untouched until they sign in again.
    static QCoro::Task<> drain();
    // Follows a change of session: queued changes of no known user go to
    // the user now signed in, and pending counts that user's changes.
    static QCoro::Task<> followSession();

    using Hook = std::function<QCoro::Task<>()>;
    static void setSyncHook(Hook hook);
    static bool hasSyncHook();

    // The server's ids learned so far by the replays of this run, in order.
    static QList<QPair<QString, json::value>> learnedIds();
    // Replaces the learned temporary ids in a path and a body.
    static QString rewritePath(QString path, const QList<QPair<QString, json::value>> &learned);
    static json::value rewriteBody(const json::value &body, const QList<QPair<QString, json::value>> &learned);

    static void resetForTesting();

Q_SIGNALS:
    // The server counts as reachable again (true: an answer of the server
    // after an outage, or the network monitor reporting a connection after
    // none) or no longer (false: a request, a try or the monitor found it
    // out). While it is false, reads are answered from the cache.
    void onlineChanged(bool online);
    void pendingChanged(int pending);
    void othersPendingChanged(int othersPending);
    void syncingChanged(bool syncing);
    void refusedChanged(int refused);
    // A replay ended after changes left the queue (sent, or refused by the
    // server), with their paths in the order sent: what was loaded before
    // may be out of date. Not emitted by a replay that sent nothing.
    void changesSent(const QStringList &paths);
    // The server refused a queued change during a replay; it left the queue
    // and is kept among the refused changes.
    void changeRejected(const QString &method, const QString &path, const QString &message);
    // The server took a queued change but its row could not be removed from
    // the local queue (`why` in words: "diskdə yer yoxdur"). It is not sent
    // again by this process and no longer counts as waiting.
    void sentChangeNotRemoved(const QString &why);
    // A queued change could not be read (its protected body no longer
    // opens, damaged JSON); it was set aside and will not be sent.
    void changeSetAside(qint64 id);

private:
    // Private, so that QML takes the one instance through create().
    Offline();
    static QCoro::Task<> migrateFromPrefs();
    static QCoro::Task<> refreshPending();
    static QCoro::Task<> drainQueue(QString owner, QStringList &done);
    // One replay of a user's queue: each change in turn sent, kept with the
    // rest for later, or refused (offline_replay.cpp).
    struct Replay;
    // Gives each change read without an idempotency key (one an older
    // version queued) a key of its own, stored before it is sent.
    static QCoro::Task<> keyKeyless(std::vector<QueuedChange> &changes);
    static void setOnline(bool v);
    static void setSyncing(bool v);
    static void setPending(int v);
    static void setOthersPending(int v);
    static void setRefused(int v);
    static void startReplay();
    // Starts, keeps or stops the timer of the next try, after every change
    // of the values it depends on.
    static void followRetry();
    // A try of the server: by the timer (a failure doubles the wait), by a
    // press, or for a request that met a silent server.
    enum class Try { Timer, Press, Silence };
    static QCoro::Task<> probe(Try kind);
};
