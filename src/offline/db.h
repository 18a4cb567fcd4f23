#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "json_util.h"
#include "queued_change.h"

// The program's local SQLite database: the response cache, the queue of
// changes made while the server cannot be reached, and the data for signing
// in offline. All work runs on one worker thread, one operation at a time in
// the order posted; callers co_await the result from the user-interface thread.
//
// Until init() has succeeded every operation does nothing and answers its
// empty result.
class Db
{
public:
    // 1: the first release. 2: a queued change names its user and carries an
    // idempotency key and the time it was set aside (unreadable); the offline
    // sign-in verifier is stored protected. 3: a queued change carries when it
    // was queued and what it is about; the changes the server refused are kept.
    static constexpr int schemaVersion = 3;

    // Opens (or creates) varnel_rorozuv.db in the per-user application-support
    // folder, readable by this user only, and brings an older file up to
    // schemaVersion without losing what it holds. Throws DbError when the file
    // cannot be opened or set up.
    // A file that is damaged (cut short, overwritten: SQLite finds no
    // database in it, or a malformed one) is set aside under a dated name
    // beside it and a new database made in its place.
    static QCoro::Task<> init();
    static bool isOpen();
    // The name under which the last init() set a damaged file aside; empty
    // when it found none.
    static QString damagedFileKeptAs();
    static QString filePath();
    // What can still be read of the changes that waited in a file set aside
    // (damagedFileKeptAs()), opened read-only and unsealed with the data
    // key: oldest first, each with method, path, body and about when they
    // read, and queued_at (null when not known). Rows after the first that
    // cannot be read are not there; nothing when the file does not read.
    static QCoro::Task<json::array> changesKeptAside(QString path);

    // The cache's key is the caller's: Offline scopes it by user and branch.
    static QCoro::Task<std::optional<QString>> readCache(QString key);
    static QCoro::Task<> cacheResponse(QString key, QString data);
    // The same entries as UTF-8 bytes: the worker takes `utf8` over and
    // writes it as it is, without a second copy (stored as a blob of the
    // text; readCache() reads it as text alike).
    static QCoro::Task<std::optional<QByteArray>> readCacheText(QString key);
    // `storedAt` is the time kept with it (now when none is given).
    static QCoro::Task<> cacheText(QString key, QByteArray utf8, std::optional<QString> storedAt = std::nullopt);
    // When the entry of that key was stored (updated_at: local time,
    // yyyy-MM-ddTHH:mm:ss.zzz); none when there is no entry.
    static QCoro::Task<std::optional<QString>> cachedAt(QString key);

    // Keeps a change (its id is the row's, made here): an empty idempotency
    // key is made here, an empty queuedAt is now; a body that holds a key
    // naming a secret is stored protected; `about` is stored without such
    // keys. Committed durably before the task completes.
    static QCoro::Task<> enqueue(QueuedChange change);

    struct QueueRead
    {
        std::vector<QueuedChange> changes; // oldest first
        QList<qint64> setAside;            // rows found unreadable by this read
    };
    // The queued changes of one owner (every owner when none is given), oldest
    // first, each with its id, method, path, tmp, owner, idempotency key (one
    // made now for a row of an older version that had none) and body (when
    // one is stored); not queuedAt nor about. A row whose body cannot be read
    // (it no longer unprotects, it is not JSON, it is not a map) is set aside
    // for good in the same step: kept in the file, never read or counted
    // again, and named in setAside.
    static QCoro::Task<QueueRead> readQueue(std::optional<QString> owner);
    // The whole queue in its map form (QueuedChange::toMap), for tests and
    // diagnostics.
    static QCoro::Task<json::array> getQueue();
    static QCoro::Task<> removeQueueItem(qint64 id);
    // removeQueueItem() and then queueCount(owner), in one step of the worker.
    static QCoro::Task<qint64> removeQueueItemAndCount(qint64 id, QString owner);
    // The owner's changes of one contract that wait (its record's path and
    // those below it, and the approvals asked for it), oldest first: id,
    // method, path, queued_at (null for a change queued by an older version)
    // and the body when it reads. The rest of the queue is not read.
    static QCoro::Task<json::array> queuedForContract(QString owner, qint64 contractId);
    // The owner's queued creations at exactly `path` (POST of a record made
    // offline), newest first: tmp and the body when it reads.
    static QCoro::Task<json::array> queuedCreations(QString owner, QString path);
    // Rewrites a queued change's path and body (the replay puts the server's
    // ids in place of temporary ones) with the idempotency key of the new
    // request; committed durably like enqueue().
    static QCoro::Task<> updateQueueItem(
        qint64 id, QString path, std::optional<json::value> body, QString idempotencyKey);
    // The changes waiting to be sent, of one owner or of all; rows set aside
    // do not count. The table is counted once; later answers follow the
    // removals until the queue changes otherwise.
    static QCoro::Task<qint64> queueCount(std::optional<QString> owner = std::nullopt);
    // Gives the changes that name no user (queued by an older version of the
    // program) to this one; answers how many.
    static QCoro::Task<qint64> claimUnowned(QString owner);

    // A change the server refused during a replay: it leaves the queue and is
    // kept, with the path and body as they were sent (without the entries
    // that name a secret) and the server's reason, until its user dismisses
    // it; in one durable step. Answers the owner's changes left waiting.
    static QCoro::Task<qint64> refuseQueueItem(
        qint64 id, QString owner, QString path, std::optional<json::value> body, int status, QString reason);
    // The owner's refused changes, oldest first: id, method, path, body (when
    // it reads), about (when known), queued_at (null for a change queued by an
    // older version), refused_at, status, reason.
    static QCoro::Task<json::array> refusedChanges(QString owner);
    static QCoro::Task<qint64> refusedCount(QString owner);
    // Forgets one of the owner's refused changes, or all of them.
    static QCoro::Task<> dismissRefused(QString owner, std::optional<qint64> id = std::nullopt);

    // A fresh idempotency key: a random UUID without braces.
    static QString newIdempotencyKey();

    static QCoro::Task<> saveCredentials(QString email, QString verifier, QString userJson, QString token);
    // The stored row (email, password_hash, user_data, token in the clear)
    // when the e-mail matches exactly and the password passes.
    static QCoro::Task<std::optional<json::object>> verifyCredentials(QString email, QString password);

    // The text that the offline sign-in verifier is made from.
    static QByteArray credentialSecret(const QString &email, const QString &password);

    // Runs the event loop until every operation posted so far has answered
    // and its caller has taken the answer and gone on. Called when the main
    // event loop has stopped (the window closed), so that no caller is left
    // waiting for good: a cache write fired at the last reload is done and
    // ends, rather than being dropped with its coroutine never resumed. It
    // waits 5 seconds at most.
    static void finishPending();

    // Runs a statement on the open database (tests make the disk full with
    // max_page_count, or the file read-only with query_only).
    static QCoro::Task<> execForTesting(QByteArray sql);

    // Closes the database (tests re-open it, or simulate a start without one).
    static QCoro::Task<> close();
};
