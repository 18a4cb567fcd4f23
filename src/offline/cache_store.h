#pragma once

// The response cache (table api_cache): see the cache's part of Db.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <sqlite3.h>

namespace CacheStore {

QCoro::Task<std::optional<QString>> readCache(QString key);
QCoro::Task<> cacheResponse(QString key, QString data);
QCoro::Task<std::optional<QByteArray>> readCacheText(QString key);
QCoro::Task<> cacheText(QString key, QByteArray utf8, std::optional<QString> storedAt);
QCoro::Task<std::optional<QString>> cachedAt(QString key);

} // namespace CacheStore

namespace DbInternal {

// The time of the cache row read last, found with its data: the list that
// was just read from the cache asks for it next (how old what it shows is),
// and reading the time alone walks the whole stored text on the disk again.
// It holds while nothing was written on this connection and no other
// connection wrote.
struct LastCacheRead
{
    QString key;
    std::optional<QString> storedAt;
    sqlite3_int64 changes = -1;
    qint64 dataVersion = -1;
};
extern std::optional<LastCacheRead> lastCacheRead;

// Whether rows kept under their plain key by an earlier version are left;
// found once the file is open.
void findPlainCacheKeys();

} // namespace DbInternal
