#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "json_util.h"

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
    static constexpr int schemaVersion = 1;

    // Opens (or creates) varnel_rorozuv.db in the per-user application-support
    // folder. Throws DbError when the file cannot be opened or set up.
    static QCoro::Task<> init();
    static bool isOpen();
    static QString filePath();

    static QCoro::Task<std::optional<QString>> readCache(QString key);
    static QCoro::Task<> cacheResponse(QString key, QString data);
    // The same entries as UTF-8 bytes: the worker takes `utf8` over and
    // writes it as it is, without a second copy (stored as a blob of the
    // text; readCache() reads it as text alike).
    static QCoro::Task<std::optional<QByteArray>> readCacheText(QString key);
    static QCoro::Task<> cacheText(QString key, QByteArray utf8);

    // change: method, path, body (an object, or null/absent), tmp (text, or null/absent).
    // Committed durably before the task completes.
    static QCoro::Task<> enqueue(json::object change);
    // Oldest first; each change has id, method, path, tmp (text or null) and,
    // when one is stored, body.
    static QCoro::Task<json::array> getQueue();
    static QCoro::Task<> removeQueueItem(qint64 id);
    // Rewrites a queued change's path and body (the replay puts the server's
    // ids in place of temporary ones); committed durably like enqueue().
    static QCoro::Task<> updateQueueItem(qint64 id, QString path, std::optional<json::value> body);
    static QCoro::Task<qint64> queueCount();

    static QCoro::Task<> saveCredentials(QString email, QString verifier, QString userJson, QString token);
    // The stored row (email, password_hash, user_data, token in the clear)
    // when the e-mail matches exactly and the password passes.
    static QCoro::Task<std::optional<json::object>> verifyCredentials(QString email, QString password);

    // The text that the offline sign-in verifier is made from.
    static QByteArray credentialSecret(const QString &email, const QString &password);

    // Closes the database (tests re-open it, or simulate a start without one).
    static QCoro::Task<> close();
};
