/*
 * Forwards cache, queue, refusal and credential calls to their stores, and itself opens, closes
 * and drains the database. Work done here is posted as a lambda to the worker, and the caller's
 * coroutine resumes once that lambda has answered. The connection `handle` is touched here only
 * inside such lambdas, so opening, statements and closing follow the order of posting.
 */
#include "db.h"
#include "cache_store.h"
#include "credentials_store.h"
#include "db_schema.h"
#include "db_statements.h"
#include "db_worker.h"
#include "queue_store.h"
#include "refused_store.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

// The worker thread (db_worker), the statements (db_statements), the opening
// of the file (db_schema) and one store per table; Db hands each operation to
// its store.

using namespace DbInternal;

// The folder follows the application and organization names set in Qt, so changing either makes
// the program look for its database elsewhere.
QString Db::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/varnel_rorozuv.db");
}

// The flag is raised as the last step of opening, after the tables are set up and read. It can
// change before posted work runs, so that work tests `handle` again on the worker.
bool Db::isOpen() { return openFlag; }

// A full path, as changesKeptAside() takes it. An init() on a file already open leaves it as it
// was.
QString Db::damagedFileKeptAs() { return damagedKeptAs; }

void Db::finishPending()
{
    // Bounded: an answer that does not come must not keep a program whose
    // window has closed alive. The timer wakes the wait below now and then.
    QDeadlineTimer deadline(5000);
    QTimer wake;
    wake.start(50);
    // WaitForMoreEvents blocks while nothing happens, so without the 50 ms tick an expired
    // deadline would go unnoticed until some other event came.
    while (unanswered > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}

QByteArray Db::credentialSecret(const QString &email, const QString &password)
{
    return (email + QLatin1Char(':') + password).toUtf8();
}

QCoro::Task<> Db::init()
{
    const QString path = filePath();
    auto work = post<void>([path] { openOnWorker(path); });
    co_await work;
}

// Reads through a read-only connection of its own, not `handle`, so the open database is not
// involved.
QCoro::Task<json::array> Db::changesKeptAside(QString path)
{
    auto work = post<json::array>([path] { return changesKeptAsideOnWorker(path); });
    co_return co_await work;
}

QCoro::Task<> Db::execForTesting(QByteArray sql)
{
    auto work = post<void>([sql] {
        if (handle)
            exec(sql.constData());
    });
    co_await work;
}

// Operations posted earlier still find the file open; later ones meet a null `handle`. Cached
// statements are finalized before the connection closes.
QCoro::Task<> Db::close()
{
    auto work = post<void>([] { closeHandle(); });
    co_await work;
}

QCoro::Task<std::optional<QString>> Db::readCache(QString key) { return CacheStore::readCache(std::move(key)); }

QCoro::Task<> Db::cacheResponse(QString key, QString data)
{
    return CacheStore::cacheResponse(std::move(key), std::move(data));
}

QCoro::Task<std::optional<QByteArray>> Db::readCacheText(QString key)
{
    return CacheStore::readCacheText(std::move(key));
}

QCoro::Task<> Db::cacheText(QString key, QByteArray utf8, std::optional<QString> storedAt)
{
    return CacheStore::cacheText(std::move(key), std::move(utf8), std::move(storedAt));
}

QCoro::Task<std::optional<QString>> Db::cachedAt(QString key) { return CacheStore::cachedAt(std::move(key)); }

QCoro::Task<> Db::enqueue(QueuedChange change) { return QueueStore::enqueue(std::move(change)); }

QCoro::Task<Db::QueueRead> Db::readQueue(std::optional<QString> owner)
{
    return QueueStore::readQueue(std::move(owner));
}

QCoro::Task<json::array> Db::getQueue() { return QueueStore::getQueue(); }

QCoro::Task<json::array> Db::queuedForContract(QString owner, qint64 contractId)
{
    return QueueStore::queuedForContract(std::move(owner), contractId);
}

QCoro::Task<json::array> Db::queuedCreations(QString owner, QString path)
{
    return QueueStore::queuedCreations(std::move(owner), std::move(path));
}

QCoro::Task<> Db::updateQueueItem(qint64 id, QString path, std::optional<json::value> body, QString idempotencyKey)
{
    return QueueStore::updateQueueItem(id, std::move(path), std::move(body), std::move(idempotencyKey));
}

QCoro::Task<> Db::storeIdempotencyKey(qint64 id, QString idempotencyKey)
{
    return QueueStore::storeIdempotencyKey(id, std::move(idempotencyKey));
}

QCoro::Task<QList<qint64>> Db::keylessQueueItems() { return QueueStore::keylessQueueItems(); }

QCoro::Task<> Db::removeQueueItem(qint64 id) { return QueueStore::removeQueueItem(id); }

QCoro::Task<qint64> Db::removeQueueItemAndCount(qint64 id, QString owner)
{
    return QueueStore::removeQueueItemAndCount(id, std::move(owner));
}

QCoro::Task<qint64> Db::queueCount(std::optional<QString> owner) { return QueueStore::queueCount(std::move(owner)); }

QCoro::Task<qint64> Db::claimUnowned(QString owner) { return QueueStore::claimUnowned(std::move(owner)); }

QCoro::Task<qint64> Db::refuseQueueItem(
    qint64 id, QString owner, QString path, std::optional<json::value> body, int status, QString reason)
{
    return RefusedStore::refuseQueueItem(
        id, std::move(owner), std::move(path), std::move(body), status, std::move(reason));
}

QCoro::Task<json::array> Db::refusedChanges(QString owner) { return RefusedStore::refusedChanges(std::move(owner)); }

QCoro::Task<qint64> Db::refusedCount(QString owner) { return RefusedStore::refusedCount(std::move(owner)); }

QCoro::Task<> Db::dismissRefused(QString owner, std::optional<qint64> id)
{
    return RefusedStore::dismissRefused(std::move(owner), id);
}

QCoro::Task<> Db::saveCredentials(QString email, QString verifier, QString userJson, QString token)
{
    return CredentialsStore::saveCredentials(
        std::move(email), std::move(verifier), std::move(userJson), std::move(token));
}

// An unknown e-mail, a verifier that no longer opens and a wrong password all give nullopt. Once
// the password has passed, a user record or token that cannot be opened throws DbError instead, so
// callers need to handle both.
QCoro::Task<std::optional<json::object>> Db::verifyCredentials(QString email, QString password)
{
    return CredentialsStore::verifyCredentials(std::move(email), std::move(password));
}
