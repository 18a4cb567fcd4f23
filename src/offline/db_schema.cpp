#include "db_schema.h"
#include "cache_store.h"
#include "db.h"
#include "db_statements.h"
#include "errors.h"
#include "offline_log.h"
#include "private_files.h"
#include "queue_store.h"
#include "secret_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace DbInternal {

QString damagedKeptAs;

namespace {

const char *createSql = "CREATE TABLE IF NOT EXISTS api_cache (key TEXT PRIMARY KEY, data TEXT NOT NULL, "
                        "updated_at TEXT NOT NULL);"
                        "CREATE TABLE IF NOT EXISTS mutation_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "method TEXT NOT NULL, path TEXT NOT NULL, body TEXT, tmp TEXT, "
                        "owner TEXT, idempotency_key TEXT, set_aside_at TEXT, queued_at TEXT, about TEXT);"
                        "CREATE TABLE IF NOT EXISTS credentials (email TEXT PRIMARY KEY, password_hash TEXT NOT NULL, "
                        "user_data TEXT NOT NULL, token TEXT NOT NULL);";

// The changes the server refused during a replay, kept until their user has
// seen them. Never sent again.
const char *refusedSql = "CREATE TABLE IF NOT EXISTS refused_changes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "owner TEXT, method TEXT NOT NULL, path TEXT NOT NULL, body TEXT, about TEXT, "
                         "queued_at TEXT, refused_at TEXT NOT NULL, status INTEGER NOT NULL, reason TEXT NOT NULL);";

// Version 1 to 2, inside the opening transaction: the queue's new columns
// (the changes already queued get their idempotency keys from Offline once
// the file is open, so that a change queued before the upgrade is applied
// once too), and the stored verifiers protected. The queued changes stay as
// they were; they name no user yet and go to the first user whose session the
// program holds (Offline claims them).
void upgradeFrom1()
{
    exec("ALTER TABLE mutation_queue ADD COLUMN owner TEXT;"
         "ALTER TABLE mutation_queue ADD COLUMN idempotency_key TEXT;"
         "ALTER TABLE mutation_queue ADD COLUMN set_aside_at TEXT;");
    QList<QPair<QString, QString>> verifiers;
    {
        Stmt s("SELECT email, password_hash FROM credentials");
        while (s.step())
            if (!SecretStore::isProtected(s.text(1)))
                verifiers.append({s.text(0), s.text(1)});
    }
    for (const auto &v : std::as_const(verifiers)) {
        QString protectedVerifier;
        try {
            protectedVerifier = SecretStore::protect(v.second.toLatin1());
        } catch (...) {
            // No key can be made now: the verifier stays as it is (the reading
            // side takes both) and is protected at that user's next sign-in.
            qCDebug(lcDb) << "a stored verifier could not be protected during the upgrade";
            continue;
        }
        Stmt s("UPDATE credentials SET password_hash = ? WHERE email = ?");
        s.bind(1, protectedVerifier);
        s.bind(2, v.first);
        s.run();
    }
    qCDebug(lcDb) << "upgraded from version 1:" << verifiers.size() << "verifiers protected";
}

// Version 2 to 3: when a change was queued and what it was about (kept with
// a change the server refuses), and the table of refused changes. Changes
// queued before have no time.
void upgradeFrom2()
{
    exec("ALTER TABLE mutation_queue ADD COLUMN queued_at TEXT;"
         "ALTER TABLE mutation_queue ADD COLUMN about TEXT;");
    exec(refusedSql);
    qCDebug(lcDb) << "upgraded from version 2";
}

// The database file and its journal files, readable by this user only. SQLite
// gives the journal files it creates the mode of the database file.
void restrictFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        PrivateFiles::restrictFile(path + QLatin1String(suffix));
}

// A database file cut short (a copy broken off, a disk that lost its end):
// its header counts more pages than the file holds. SQLite would open it and
// fail only where a statement reaches a missing page. The header's count
// holds only when its "valid for" number equals the change counter.
bool cutShort(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return false; // SQLite tells these apart itself
    const auto be = [&h](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(h[at + i]);
        return v;
    };
    const qint64 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    const quint32 pages = be(28, 4);
    if (pages == 0 || be(24, 4) != be(92, 4))
        return false;
    return qint64(pages) * pageSize > f.size();
}

void openFile(const QString &path)
{
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path))
        PrivateFiles::createFile(path); // empty is a new database to SQLite
    restrictFiles(path);
    if (cutShort(path))
        throw DbError(QStringLiteral("DatabaseException(the file is shorter than its header says)"), SQLITE_CORRUPT);
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(
            p.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString msg = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        const int code = handle ? sqlite3_errcode(handle) : SQLITE_NOMEM;
        closeHandle();
        throw DbError(QStringLiteral("DatabaseException(open failed: %1)").arg(msg), code);
    }
    try {
        sqlite3_busy_timeout(handle, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // Creating or upgrading the tables and setting the version is one
        // transaction, so a crash during it leaves the file as it was before.
        bool upgraded = false;
        {
            Transaction transaction;
            int version = 0;
            {
                Stmt s("PRAGMA user_version");
                if (s.step())
                    version = int(s.integer(0));
            }
            if (version == 0) {
                exec(createSql);
                exec(refusedSql);
                exec("PRAGMA user_version=3");
                qCDebug(lcDb) << "created the database, version" << Db::schemaVersion;
            } else if (version < Db::schemaVersion) {
                if (version == 1) {
                    // The plain verifiers replaced here leave no trace in freed space.
                    exec("PRAGMA secure_delete=ON");
                    upgradeFrom1();
                    upgraded = true;
                }
                upgradeFrom2();
                exec("PRAGMA user_version=3");
            }
            transaction.commit();
        }
        // The tables that hold the user's own data are read whole once: a
        // file cut short or overwritten shows here, not at the first replay.
        for (const char *sql : {"SELECT COUNT(*) FROM mutation_queue", "SELECT COUNT(*) FROM credentials"}) {
            Stmt s(sql);
            s.run();
        }
        if (upgraded) {
            // The old pages go from the main file now, not at some later checkpoint.
            exec("PRAGMA wal_checkpoint(TRUNCATE)");
            exec("PRAGMA secure_delete=OFF");
        }
    } catch (...) {
        closeHandle();
        throw;
    }
    restrictFiles(path);
    forgetCounts();
    findPlainCacheKeys();
    openFlag = true;
}

// Moves a damaged database file (and its journal files) out of the way under
// a dated name beside it, so that what can still be read of it stays.
// Answers the new name of the file.
QString keepDamagedAside(const QString &path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".damaged-");
    QString target = stem + stamp + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    if (!QFile::rename(path, target))
        // Opened by another program: it stays as it is, and damaged.
        throw DbError(QStringLiteral("DatabaseException(the damaged file could not be set aside)"), SQLITE_CORRUPT);
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    QFile::remove(path + QStringLiteral("-shm"));
    return target;
}

} // namespace

void openOnWorker(const QString &path)
{
    if (handle)
        return;
    damagedKeptAs.clear();
    // Without the data key nothing in the file can be read, and nothing
    // written would read later: the file is left as it is.
    if (!SecretStore::hasKey())
        throw DbError(QStringLiteral("DatabaseException(the data key is not at hand)"));
    try {
        openFile(path);
    } catch (const DbError &e) {
        if (!e.damaged())
            throw;
        qCDebug(lcDb) << "the database file is damaged:" << e.message() << "- it is set aside and a new one made";
        const QString kept = keepDamagedAside(path);
        openFile(path);
        damagedKeptAs = kept;
    }
}

void closeHandle()
{
    forgetCounts();
    lastCacheRead.reset();
    for (sqlite3_stmt *s : std::as_const(statements))
        sqlite3_finalize(s);
    statements.clear();
    if (handle)
        sqlite3_close_v2(handle);
    handle = nullptr;
    openFlag = false;
}

json::array changesKeptAsideOnWorker(const QString &path)
{
    json::array out;
    // Its journal, if it has one, is read as well; where that cannot be
    // opened read-only, the file alone.
    for (const char *mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3 *db = nullptr;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + mode;
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            continue;
        }
        // A file cut short counts more pages in its header than it holds:
        // SQLite reads such a file only so, and then as far as it goes.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        sqlite3_stmt *s = nullptr;
        bool full = true;
        if (sqlite3_prepare_v2(db,
                "SELECT method, path, body, about, queued_at FROM mutation_queue WHERE set_aside_at IS NULL "
                "ORDER BY id",
                -1, &s, nullptr)
            != SQLITE_OK) {
            // A file of the first version.
            full = false;
            sqlite3_finalize(s);
            s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT method, path, body FROM mutation_queue ORDER BY id", -1, &s, nullptr)
                != SQLITE_OK) {
                sqlite3_finalize(s);
                sqlite3_close(db);
                continue;
            }
        }
        const auto text = [&s](int col) -> std::optional<QString> {
            if (sqlite3_column_type(s, col) == SQLITE_NULL)
                return std::nullopt;
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(s, col)), sqlite3_column_bytes(s, col));
        };
        const auto object = [](const std::optional<QString> &stored) -> std::optional<json::value> {
            if (!stored)
                return std::nullopt;
            const std::optional<QString> plain = openedText(*stored);
            if (!plain)
                return std::nullopt;
            try {
                json::value v = Json::parse(*plain);
                if (v.is_object())
                    return v;
            } catch (...) {
            }
            return std::nullopt;
        };
        while (sqlite3_step(s) == SQLITE_ROW) {
            json::object row;
            row["method"] = text(0).value_or(QString()).toStdString();
            row["path"] = text(1).value_or(QString()).toStdString();
            if (auto body = object(text(2)))
                row["body"] = std::move(*body);
            if (full) {
                if (auto about = object(text(3)))
                    row["about"] = std::move(*about);
                const std::optional<QString> at = text(4);
                row["queued_at"] = at ? json::value(at->toStdString()) : json::value(nullptr);
            } else {
                row["queued_at"] = nullptr;
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (!out.empty())
            break;
    }
    return out;
}

} // namespace DbInternal
