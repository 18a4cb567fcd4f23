#include "cache_store.h"
#include "db_statements.h"
#include "db_worker.h"
#include "secret_store.h"

#include <utility>

using namespace DbInternal;

namespace DbInternal {

std::optional<LastCacheRead> lastCacheRead;

namespace {

// On the thread that awaits the worker: the time of the cache row that the
// last operation read, found with its text, and the operations posted up to
// that read. The list just read from the cache asks for that time next (how
// old what it shows is): it is answered here, without another round to the
// worker, while nothing was posted after the read. The time is the one of
// the text read, whatever another program has written since.
struct TimeOfRead
{
    QString key;
    std::optional<QString> storedAt;
    quint64 posted = 0;
};
std::optional<TimeOfRead> timeOfRead;

// The text of a cache row and its time, as read on the worker.
template<typename T> struct ReadRow
{
    std::optional<T> text;
    std::optional<QString> storedAt;
};

// Keeps the time of a row just read (see TimeOfRead; `posted`: the
// operations posted up to the read) and answers its text.
template<typename T>
std::optional<T> keepTimeOfRead(const QString &key, quint64 posted, std::optional<ReadRow<T>> row)
{
    if (!row) {
        timeOfRead.reset();
        return std::nullopt;
    }
    timeOfRead = TimeOfRead {key, row->storedAt, posted};
    return std::move(row->text);
}

// An answer kept in the cache, as it is stored: sealed in place with the
// data key, whatever it holds.
QByteArray storedCacheText(QByteArray utf8) { return SecretStore::seal(std::move(utf8)); }

// A cached answer as it was kept, opened from the stored bytes into a text
// of its own: nothing when it no longer opens. An answer kept in the clear by
// an earlier version reads as it is.
std::optional<QByteArray> openedCacheText(QByteArrayView stored)
{
    if (!SecretStore::isSealed(stored))
        return stored.toByteArray();
    return SecretStore::unseal(stored);
}

// The cache's rows are found by a keyed name of their key, which tells
// nothing of the path and its query (a search for a name or a FİN). Rows an
// earlier version kept under the key itself are still read, and go when
// their key is written again; whether any is left is known once the file is open.
bool plainCacheKeysLeft = false;

QString storedCacheKey(const QString &key) { return SecretStore::keyedName(key); }

} // namespace

void findPlainCacheKeys()
{
    Stmt s("SELECT 1 FROM api_cache WHERE key < 'vrk1:' OR key >= 'vrk1;' LIMIT 1");
    plainCacheKeysLeft = s.step();
}

namespace {

qint64 dataVersion()
{
    Stmt s("PRAGMA data_version");
    return s.step() ? s.integer(0) : -1;
}

// The cache row of a key, under its keyed name or (from an earlier version)
// under its key, opened straight from SQLite's copy of the stored bytes: its
// text (nothing when it no longer opens) and its time.
std::optional<ReadRow<QByteArray>> openedCacheRow(const QString &key)
{
    lastCacheRead.reset();
    for (const QString &stored : {storedCacheKey(key), key}) {
        if (stored == key && !plainCacheKeysLeft)
            break;
        Stmt s("SELECT data, updated_at FROM api_cache WHERE key = ? LIMIT 1");
        s.bind(1, stored);
        if (!s.step())
            continue;
        ReadRow<QByteArray> row;
        row.text = openedCacheText(s.view(0));
        if (!s.isNull(1))
            row.storedAt = s.text(1);
        lastCacheRead = LastCacheRead {key, row.storedAt, sqlite3_total_changes64(handle), dataVersion()};
        return row;
    }
    return std::nullopt;
}

// The time of the cache row of a key as the last read found it, when that
// still holds.
std::optional<std::optional<QString>> knownCachedAt(const QString &key)
{
    if (!lastCacheRead || lastCacheRead->key != key || lastCacheRead->changes != sqlite3_total_changes64(handle)
        || lastCacheRead->dataVersion != dataVersion())
        return std::nullopt;
    return lastCacheRead->storedAt;
}

void dropPlainCacheRow(const QString &key)
{
    if (!plainCacheKeysLeft)
        return;
    Stmt s("DELETE FROM api_cache WHERE key = ?");
    s.bind(1, key);
    s.run();
}

} // namespace

} // namespace DbInternal

QCoro::Task<std::optional<QString>> CacheStore::readCache(QString key)
{
    auto work = post<std::optional<ReadRow<QString>>>([key]() -> std::optional<ReadRow<QString>> {
        if (!handle)
            return std::nullopt;
        const std::optional<ReadRow<QByteArray>> row = openedCacheRow(key);
        if (!row)
            return std::nullopt;
        ReadRow<QString> read {std::nullopt, row->storedAt};
        if (row->text)
            read.text = QString::fromUtf8(*row->text);
        return read;
    });
    const quint64 posted = postedOps.load();
    co_return keepTimeOfRead(key, posted, co_await work);
}

QCoro::Task<> CacheStore::cacheResponse(QString key, QString data)
{
    const QString stamp = now();
    auto work = post<void>([key, data, stamp] {
        if (!handle)
            return;
        const QByteArray stored = storedCacheText(data.toUtf8());
        Stmt s("INSERT OR REPLACE INTO api_cache (key, data, updated_at) VALUES (?, ?, ?)");
        s.bind(1, storedCacheKey(key));
        s.bindBytes(2, stored);
        s.bind(3, stamp);
        s.run();
        dropPlainCacheRow(key);
    });
    co_await work;
}

QCoro::Task<std::optional<QByteArray>> CacheStore::readCacheText(QString key)
{
    auto work = post<std::optional<ReadRow<QByteArray>>>([key]() -> std::optional<ReadRow<QByteArray>> {
        if (!handle)
            return std::nullopt;
        return openedCacheRow(key);
    });
    const quint64 posted = postedOps.load();
    co_return keepTimeOfRead(key, posted, co_await work);
}

QCoro::Task<> CacheStore::cacheText(QString key, QByteArray utf8, std::optional<QString> storedAt)
{
    const QByteArray stamp = (storedAt ? *storedAt : now()).toUtf8();
    // The worker holds the only reference to the text; it goes with the
    // operation. A plain insert would have SQLite build the whole row in
    // memory, a second copy of the text: the row is made with room for the
    // text and the time instead (the last columns of a row, when they are
    // such room, take no memory) and both are written into it piece by
    // piece. The text is sealed where it lies (see storedCacheText()) and
    // stored as a blob.
    auto work = post<void>([key, text = std::move(utf8), stamp]() mutable {
        if (!handle)
            return;
        const QByteArray data = storedCacheText(std::move(text));
        exec("BEGIN IMMEDIATE");
        sqlite3_blob *blob = nullptr;
        const auto write = [&blob](const char *column, const QByteArray &bytes) {
            if (sqlite3_blob_open(handle, "main", "api_cache", column, sqlite3_last_insert_rowid(handle), 1, &blob)
                != SQLITE_OK)
                fail("blob_open");
            constexpr qsizetype piece = 64 * 1024;
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                const int n = int(std::min(piece, bytes.size() - at));
                if (sqlite3_blob_write(blob, bytes.constData() + at, n, int(at)) != SQLITE_OK)
                    fail("blob_write");
            }
            sqlite3_blob_close(std::exchange(blob, nullptr));
        };
        try {
            {
                Stmt s("INSERT OR REPLACE INTO api_cache (key, data, updated_at) VALUES (?, zeroblob(?), zeroblob(?))");
                s.bind(1, storedCacheKey(key));
                s.bind(2, qint64(data.size()));
                s.bind(3, qint64(stamp.size()));
                s.run();
            }
            write("data", data);
            write("updated_at", stamp);
            dropPlainCacheRow(key);
            exec("COMMIT");
        } catch (...) {
            sqlite3_blob_close(blob);
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
    co_await work;
}

QCoro::Task<std::optional<QString>> CacheStore::cachedAt(QString key)
{
    if (timeOfRead && timeOfRead->key == key && timeOfRead->posted == postedOps.load())
        co_return timeOfRead->storedAt;
    auto work = post<std::optional<QString>>([key]() -> std::optional<QString> {
        if (!handle)
            return std::nullopt;
        if (const auto known = knownCachedAt(key))
            return *known;
        // Under its keyed name, or (from an earlier version) under its key.
        for (const QString &stored : {storedCacheKey(key), key}) {
            if (stored == key && !plainCacheKeysLeft)
                break;
            Stmt s("SELECT updated_at FROM api_cache WHERE key = ? LIMIT 1");
            s.bind(1, stored);
            if (s.step())
                return s.isNull(0) ? std::nullopt : std::optional<QString>(s.text(0));
        }
        return std::nullopt;
    });
    co_return co_await work;
}
