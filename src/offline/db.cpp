#include "db.h"
#include "errors.h"
#include "offline_log.h"
#include "background.h"
#include "password_verifier.h"
#include "private_files.h"
#include "secret_keys.h"
#include "secret_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <coroutine>
#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace {

// ---- the worker thread ----------------------------------------------------

QThread *workerThread = nullptr;
QObject *workerObject = nullptr;
std::once_flag workerOnce;
// Operations posted whose caller has not taken the answer yet.
std::atomic<int> unanswered {0};

void stopWorker()
{
    if (!workerThread)
        return;
    workerThread->quit();
    workerThread->wait();
    delete workerObject;
    workerObject = nullptr;
    delete workerThread;
    workerThread = nullptr;
}

QObject *worker()
{
    std::call_once(workerOnce, [] {
        workerThread = new QThread;
        workerThread->setObjectName(QStringLiteral("varnel-db"));
        workerObject = new QObject;
        workerObject->moveToThread(workerThread);
        workerThread->start();
        // The main event loop stops when the window closes: the writes still
        // waiting then end before the program does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
            &Db::finishPending);
        qAddPostRoutine(stopWorker);
    });
    return workerObject;
}

// One operation posted to the worker, awaited by the thread that posted it
// (the user-interface thread, the thread of the application object). The
// worker hands the answer back with one queued call that resumes the
// awaiting coroutine: a single wake-up of that thread per operation, where a
// future and its watcher take several events (its result, its end, the
// watcher's deletion) and may wake it more than once.
template<typename R> class Posted
{
public:
    // Counted among the unanswered from its post until the awaiting coroutine
    // has taken the answer, or until nobody holds it any more.
    struct Shared
    {
        Shared() { ++unanswered; }
        ~Shared() { --unanswered; }
        Shared(const Shared &) = delete;
        Shared &operator=(const Shared &) = delete;

        std::mutex lock;
        Outcome<R> out;
        bool done = false;
        std::coroutine_handle<> waiter;
    };

    explicit Posted(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) { }

    bool await_ready() const
    {
        std::lock_guard guard(m_shared->lock);
        return m_shared->done;
    }
    bool await_suspend(std::coroutine_handle<> waiter)
    {
        Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
        std::lock_guard guard(m_shared->lock);
        if (m_shared->done)
            return false; // answered meanwhile: go on at once
        m_shared->waiter = waiter;
        return true;
    }
    // The answer, or the worker's failure rethrown here.
    R await_resume()
    {
        Outcome<R> out;
        {
            std::lock_guard guard(m_shared->lock);
            out = std::move(m_shared->out);
        }
        if (out.error)
            std::rethrow_exception(out.error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*out.value);
    }

    // On the worker: keeps the answer and wakes whoever waits for it.
    static void answer(const std::shared_ptr<Shared> &shared, Outcome<R> out)
    {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard guard(shared->lock);
            shared->out = std::move(out);
            shared->done = true;
            waiter = shared->waiter;
        }
        if (waiter)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// Posts an operation to the worker; operations run one at a time in the
// order posted. (GCC 12 destroys a capturing lambda that is written inside a
// co_await expression twice: always keep the answer in a named variable and
// await that.)
template<typename R> Posted<R> post(std::function<R()> fn)
{
    auto shared = std::make_shared<typename Posted<R>::Shared>();
    QMetaObject::invokeMethod(
        worker(),
        [shared, fn = std::move(fn)] { Posted<R>::answer(shared, outcomeOf<R>(fn)); },
        Qt::QueuedConnection);
    return Posted<R>(shared);
}

// ---- state owned by the worker thread -------------------------------------

sqlite3 *handle = nullptr;
std::atomic<bool> openFlag {false};
QHash<QByteArray, sqlite3_stmt *> statements;

// The number of changes waiting per owner (allOwners: of every owner), as far
// as a count found it: kept up by the removals of this connection, forgotten
// by its other changes of the queue and whenever another connection (another
// instance of the program) has committed anything, so that a replay does not
// count the whole queue after each change it sends.
QHash<QString, qint64> knownCounts;
qint64 knownDataVersion = -1;
const QString allOwners = QStringLiteral("\x01*");

[[noreturn]] void fail(const char *what)
{
    const QString detail = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("no database");
    throw DbError(QStringLiteral("DatabaseException(%1: %2)").arg(QString::fromLatin1(what), detail),
        handle ? sqlite3_errcode(handle) : 0);
}

void exec(const char *sql)
{
    char *err = nullptr;
    if (const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        throw DbError(QStringLiteral("DatabaseException(%1)").arg(msg), rc);
    }
}

// A prepared statement, kept for reuse and reset after each use.
class Stmt
{
public:
    explicit Stmt(const char *sql)
    {
        const QByteArray key(sql);
        m_stmt = statements.value(key);
        if (!m_stmt) {
            if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
                fail("prepare");
            statements.insert(key, m_stmt);
        }
    }
    ~Stmt()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    void bind(int i, const QString &text)
    {
        const QByteArray u = text.toUtf8();
        if (sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail("bind");
    }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    void bindBytes(int i, const QByteArray &b)
    {
        if (sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail("bind");
    }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }

    // true while a row is available
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail("step");
    }
    void run()
    {
        while (step()) {
        }
    }
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    QString text(int col) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QByteArray bytes(int col) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

void forgetCounts() { knownCounts.clear(); }

// The known counts hold only while no other connection has written.
void checkCounts()
{
    qint64 version = -1;
    {
        Stmt s("PRAGMA data_version");
        if (s.step())
            version = s.integer(0);
    }
    if (version != knownDataVersion) {
        knownCounts.clear();
        knownDataVersion = version;
    }
}

qint64 countOnWorker(const std::optional<QString> &owner)
{
    checkCounts();
    const QString key = owner ? *owner : allOwners;
    if (const auto known = knownCounts.constFind(key); known != knownCounts.constEnd())
        return *known;
    qint64 n = 0;
    if (!owner) {
        Stmt s("SELECT COUNT(*) AS c FROM mutation_queue WHERE set_aside_at IS NULL");
        n = s.step() ? s.integer(0) : 0;
    } else {
        Stmt s("SELECT COUNT(*) AS c FROM mutation_queue WHERE set_aside_at IS NULL AND owner = ?");
        s.bind(1, *owner);
        n = s.step() ? s.integer(0) : 0;
    }
    knownCounts.insert(key, n);
    return n;
}

// Deletes one queued row; the known counts follow it. (They are checked
// against other connections' writes where they are read, in countOnWorker():
// a count that another connection made stale is forgotten there, whether or
// not this removal was counted into it.)
void removeOnWorker(qint64 id)
{
    bool removed = false;
    bool counted = false;
    std::optional<QString> owner;
    {
        Stmt s("DELETE FROM mutation_queue WHERE id = ? RETURNING owner, set_aside_at IS NULL");
        s.bind(1, id);
        if (s.step()) {
            removed = true;
            if (!s.isNull(0))
                owner = s.text(0);
            counted = s.integer(1) != 0;
        }
        s.run();
    }
    if (!removed || !counted)
        return;
    if (owner)
        if (const auto known = knownCounts.find(*owner); known != knownCounts.end())
            --*known;
    if (const auto known = knownCounts.find(allOwners); known != knownCounts.end())
        --*known;
}

void closeHandle()
{
    forgetCounts();
    for (sqlite3_stmt *s : std::as_const(statements))
        sqlite3_finalize(s);
    statements.clear();
    if (handle)
        sqlite3_close_v2(handle);
    handle = nullptr;
    openFlag = false;
}

// Within its scope, commits wait until the data is on the disk (a queued
// change or the offline sign-in data must survive a power cut); the
// connection otherwise runs at WAL's normal durability.
struct DurableWrite
{
    DurableWrite() { exec("PRAGMA synchronous=FULL"); }
    ~DurableWrite() { sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); }
};

// An answer kept in the cache, as it is stored: sealed in place with the
// data key, whatever it holds.
QByteArray storedCacheText(QByteArray utf8) { return SecretStore::seal(std::move(utf8)); }

// A cached answer as it was kept: nothing when it no longer opens. An answer
// kept in the clear by an earlier version reads as it is.
std::optional<QByteArray> openedCacheText(QByteArray stored)
{
    if (!SecretStore::isSealed(stored))
        return stored;
    return SecretStore::unseal(std::move(stored));
}

// A value of a row as it is stored: sealed with the data key.
QString sealedText(const QString &plain) { return SecretStore::protect(plain.toUtf8()); }

// A stored text value in the clear; nothing when it no longer opens. One kept
// in the clear by an earlier version reads as it is.
std::optional<QString> openedText(const QString &stored)
{
    if (!SecretStore::isProtected(stored))
        return stored;
    const auto plain = SecretStore::unprotect(stored);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

// The cache's rows are found by a keyed name of their key, which tells
// nothing of the path and its query (a search for a name or a FİN). Rows an
// earlier version kept under the key itself are still read, and go when
// their key is written again; whether any is left is known once the file is open.
bool plainCacheKeysLeft = false;

QString storedCacheKey(const QString &key) { return SecretStore::keyedName(key); }

void findPlainCacheKeys()
{
    Stmt s("SELECT 1 FROM api_cache WHERE key < 'vrk1:' OR key >= 'vrk1;' LIMIT 1");
    plainCacheKeysLeft = s.step();
}

// The stored data of a cache row, under its keyed name or (from an earlier
// version) under its key.
std::optional<QByteArray> cacheRowData(const QString &key)
{
    {
        Stmt s("SELECT data FROM api_cache WHERE key = ? LIMIT 1");
        s.bind(1, storedCacheKey(key));
        if (s.step())
            return s.bytes(0);
    }
    if (!plainCacheKeysLeft)
        return std::nullopt;
    Stmt s("SELECT data FROM api_cache WHERE key = ? LIMIT 1");
    s.bind(1, key);
    if (s.step())
        return s.bytes(0);
    return std::nullopt;
}

void dropPlainCacheRow(const QString &key)
{
    if (!plainCacheKeysLeft)
        return;
    Stmt s("DELETE FROM api_cache WHERE key = ?");
    s.bind(1, key);
    s.run();
}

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

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// Version 1 to 2, inside the opening transaction: the queue's new columns,
// an idempotency key for every change already queued (a change queued
// before the upgrade is then applied once too), and the stored verifiers
// protected. The queued changes stay as they were; they name no user yet and
// go to the first user whose session the program holds (Offline claims them).
void upgradeFrom1()
{
    exec("ALTER TABLE mutation_queue ADD COLUMN owner TEXT;"
         "ALTER TABLE mutation_queue ADD COLUMN idempotency_key TEXT;"
         "ALTER TABLE mutation_queue ADD COLUMN set_aside_at TEXT;");
    QList<qint64> ids;
    {
        Stmt s("SELECT id FROM mutation_queue WHERE idempotency_key IS NULL");
        while (s.step())
            ids.append(s.integer(0));
    }
    for (const qint64 id : std::as_const(ids)) {
        Stmt s("UPDATE mutation_queue SET idempotency_key = ? WHERE id = ?");
        s.bind(1, Db::newIdempotencyKey());
        s.bind(2, id);
        s.run();
    }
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
    qCDebug(lcDb) << "upgraded from version 1:" << ids.size() << "queued changes given idempotency keys,"
                  << verifiers.size() << "verifiers protected";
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

// The file put aside by the last opening because it was damaged; set on the
// worker before the opening's answer, read after it.
QString damagedKeptAs;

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
        exec("BEGIN IMMEDIATE");
        try {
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
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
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

// A queued row's body as the replay sends it; nothing when it cannot be read.
std::optional<json::value> readBody(const QString &stored)
{
    QString text = stored;
    if (SecretStore::isProtected(stored)) {
        const auto plain = SecretStore::unprotect(stored);
        if (!plain)
            return std::nullopt;
        text = QString::fromUtf8(*plain);
    }
    try {
        json::value v = Json::parse(text);
        if (!v.is_object())
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

QString Db::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/varnel_rorozuv.db");
}

bool Db::isOpen() { return openFlag; }

QString Db::damagedFileKeptAs() { return damagedKeptAs; }

void Db::finishPending()
{
    // Bounded: an answer that does not come must not keep a program whose
    // window has closed alive. The timer wakes the wait below now and then.
    QDeadlineTimer deadline(5000);
    QTimer wake;
    wake.start(50);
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

QCoro::Task<json::array> Db::changesKeptAside(QString path)
{
    auto work = post<json::array>([path]() -> json::array {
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
    });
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

QCoro::Task<> Db::close()
{
    auto work = post<void>([] { closeHandle(); });
    co_await work;
}

QCoro::Task<std::optional<QString>> Db::readCache(QString key)
{
    auto work = post<std::optional<QString>>([key]() -> std::optional<QString> {
        if (!handle)
            return std::nullopt;
        std::optional<QByteArray> stored = cacheRowData(key);
        if (!stored)
            return std::nullopt;
        const std::optional<QByteArray> plain = openedCacheText(std::move(*stored));
        if (!plain)
            return std::nullopt;
        return QString::fromUtf8(*plain);
    });
    co_return co_await work;
}

QCoro::Task<> Db::cacheResponse(QString key, QString data)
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

QString Db::newIdempotencyKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QCoro::Task<std::optional<QByteArray>> Db::readCacheText(QString key)
{
    auto work = post<std::optional<QByteArray>>([key]() -> std::optional<QByteArray> {
        if (!handle)
            return std::nullopt;
        std::optional<QByteArray> stored = cacheRowData(key);
        if (!stored)
            return std::nullopt;
        return openedCacheText(std::move(*stored));
    });
    co_return co_await work;
}

QCoro::Task<> Db::cacheText(QString key, QByteArray utf8, std::optional<QString> storedAt)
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

QCoro::Task<std::optional<QString>> Db::cachedAt(QString key)
{
    auto work = post<std::optional<QString>>([key]() -> std::optional<QString> {
        if (!handle)
            return std::nullopt;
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

QCoro::Task<> Db::enqueue(QueuedChange change)
{
    // The texts are written on this side; the worker seals them.
    const QString method = change.method;
    const QString path = change.path;
    std::optional<QString> body;
    if (change.body && !change.body->is_null())
        body = Json::write(*change.body);
    const auto given = [](const std::optional<QString> &t) -> std::optional<QString> {
        if (t && !t->isEmpty())
            return t;
        return std::nullopt;
    };
    const std::optional<QString> tmp = given(change.tmp);
    const std::optional<QString> owner = given(change.owner);
    const QString key = change.idempotencyKey.isEmpty() ? newIdempotencyKey() : change.idempotencyKey;
    const QString queuedAt = change.queuedAt.isEmpty() ? now() : change.queuedAt;
    std::optional<QString> about;
    if (change.about && !change.about->empty())
        about = Json::write(SecretKeys::without(*change.about));

    auto work = post<void>([method, path, body, tmp, owner, key, queuedAt, about] {
        if (!handle)
            return;
        const std::optional<QString> sealedBody = body ? std::optional(sealedText(*body)) : std::nullopt;
        const std::optional<QString> sealedAbout = about ? std::optional(sealedText(*about)) : std::nullopt;
        // A queued change is committed durably before the caller goes on.
        DurableWrite durable;
        Stmt s("INSERT INTO mutation_queue (method, path, body, tmp, owner, idempotency_key, queued_at, about) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, method);
        s.bind(2, path);
        const auto bindOptional = [&s](int i, const std::optional<QString> &v) {
            if (v)
                s.bind(i, *v);
            else
                s.bindNull(i);
        };
        bindOptional(3, sealedBody);
        bindOptional(4, tmp);
        bindOptional(5, owner);
        s.bind(6, key);
        s.bind(7, queuedAt);
        bindOptional(8, sealedAbout);
        forgetCounts();
        s.run();
    });
    co_await work;
}

QCoro::Task<Db::QueueRead> Db::readQueue(std::optional<QString> owner)
{
    auto work = post<QueueRead>([owner]() -> QueueRead {
        QueueRead out;
        if (!handle)
            return out;
        QList<QPair<qint64, QString>> keyless; // rows written by an older version of the program
        {
            const char *all = "SELECT id, method, path, body, tmp, owner, idempotency_key FROM mutation_queue "
                              "WHERE set_aside_at IS NULL ORDER BY id ASC";
            const char *one = "SELECT id, method, path, body, tmp, owner, idempotency_key FROM mutation_queue "
                              "WHERE set_aside_at IS NULL AND owner = ? ORDER BY id ASC";
            Stmt s(owner ? one : all);
            if (owner)
                s.bind(1, *owner);
            while (s.step()) {
                const qint64 id = s.integer(0);
                QueuedChange change;
                change.id = id;
                change.method = s.text(1);
                change.path = s.text(2);
                if (!s.isNull(4))
                    change.tmp = s.text(4);
                if (!s.isNull(5))
                    change.owner = s.text(5);
                QString key = s.isNull(6) ? QString() : s.text(6);
                if (key.isEmpty()) {
                    key = newIdempotencyKey();
                    keyless.append({id, key});
                }
                change.idempotencyKey = key;
                if (!s.isNull(3)) {
                    std::optional<json::value> body = readBody(s.text(3));
                    if (!body) {
                        out.setAside.append(id);
                        continue;
                    }
                    change.body = std::move(*body);
                }
                out.changes.push_back(std::move(change));
            }
        }
        if (out.setAside.isEmpty() && keyless.isEmpty())
            return out;
        DurableWrite durable;
        const QString stamp = now();
        if (!out.setAside.isEmpty())
            forgetCounts();
        for (const qint64 id : std::as_const(out.setAside)) {
            Stmt s("UPDATE mutation_queue SET set_aside_at = ? WHERE id = ?");
            s.bind(1, stamp);
            s.bind(2, id);
            s.run();
            qCDebug(lcDb) << "queued change" << id << "cannot be read and was set aside";
        }
        for (const auto &k : std::as_const(keyless)) {
            Stmt s("UPDATE mutation_queue SET idempotency_key = ? WHERE id = ?");
            s.bind(1, k.second);
            s.bind(2, k.first);
            s.run();
        }
        return out;
    });
    co_return co_await work;
}

QCoro::Task<json::array> Db::getQueue()
{
    const QueueRead read = co_await readQueue(std::nullopt);
    json::array all;
    for (const QueuedChange &c : read.changes)
        all.push_back(c.toMap());
    co_return all;
}

QCoro::Task<json::array> Db::queuedForContract(QString owner, qint64 contractId)
{
    const QString record = QStringLiteral("/contracts/") + QString::number(contractId);
    auto work = post<json::array>([owner, record, contractId]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        // The paths are compared in SQL, so that only this contract's rows are
        // read and decoded, however long the queue.
        Stmt s("SELECT id, method, path, body, queued_at FROM mutation_queue WHERE set_aside_at IS NULL AND "
               "owner = ?1 AND (path = ?2 OR substr(path, 1, length(?2) + 1) IN (?2 || '/', ?2 || '?') "
               "OR path = '/approvals') ORDER BY id ASC");
        s.bind(1, owner);
        s.bind(2, record);
        while (s.step()) {
            json::object row;
            row["id"] = s.integer(0);
            row["method"] = s.text(1).toStdString();
            const QString path = s.text(2);
            row["path"] = path.toStdString();
            std::optional<json::value> body;
            if (!s.isNull(3))
                body = readBody(s.text(3));
            if (path == QLatin1String("/approvals") && (!body || Json::integer(*body, "contract_id") != contractId))
                continue;
            if (body)
                row["body"] = std::move(*body);
            row["queued_at"] = s.isNull(4) ? json::value(nullptr) : json::value(s.text(4).toStdString());
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

QCoro::Task<json::array> Db::queuedCreations(QString owner, QString path)
{
    auto work = post<json::array>([owner, path]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        Stmt s("SELECT tmp, body FROM mutation_queue WHERE set_aside_at IS NULL AND owner = ? AND method = 'POST' "
               "AND path = ? AND tmp IS NOT NULL ORDER BY id DESC");
        s.bind(1, owner);
        s.bind(2, path);
        while (s.step()) {
            json::object row;
            row["tmp"] = s.text(0).toStdString();
            if (!s.isNull(1))
                if (std::optional<json::value> body = readBody(s.text(1)))
                    row["body"] = std::move(*body);
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

QCoro::Task<> Db::updateQueueItem(qint64 id, QString path, std::optional<json::value> body, QString idempotencyKey)
{
    std::optional<QString> plain;
    if (body && !body->is_null())
        plain = Json::write(*body);
    auto work = post<void>([id, path, plain, idempotencyKey] {
        if (!handle)
            return;
        const std::optional<QString> text = plain ? std::optional(sealedText(*plain)) : std::nullopt;
        DurableWrite durable;
        Stmt s("UPDATE mutation_queue SET path = ?, body = ?, idempotency_key = ? WHERE id = ?");
        s.bind(1, path);
        if (text)
            s.bind(2, *text);
        else
            s.bindNull(2);
        s.bind(3, idempotencyKey);
        s.bind(4, id);
        s.run();
    });
    co_await work;
}

QCoro::Task<> Db::removeQueueItem(qint64 id)
{
    // Runs at the connection's normal durability: losing a removal to a power
    // cut only means the change is sent once more.
    auto work = post<void>([id] {
        if (!handle)
            return;
        removeOnWorker(id);
    });
    co_await work;
}

QCoro::Task<qint64> Db::removeQueueItemAndCount(qint64 id, QString owner)
{
    // One step on the worker: the removal (at the same durability as
    // removeQueueItem) and the count that follows it, in one transaction, so
    // that the check of other connections' writes needs no reading
    // transaction of its own.
    auto work = post<qint64>([id, owner]() -> qint64 {
        if (!handle)
            return 0;
        Stmt("BEGIN IMMEDIATE").run();
        try {
            removeOnWorker(id);
            const qint64 left = countOnWorker(owner);
            Stmt("COMMIT").run();
            return left;
        } catch (...) {
            // The counts may have followed a removal that did not happen.
            forgetCounts();
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
    co_return co_await work;
}

QCoro::Task<qint64> Db::queueCount(std::optional<QString> owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        return countOnWorker(owner);
    });
    co_return co_await work;
}

QCoro::Task<qint64> Db::claimUnowned(QString owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        {
            Stmt probe("SELECT COUNT(*) FROM mutation_queue WHERE owner IS NULL AND set_aside_at IS NULL");
            if (!probe.step() || probe.integer(0) == 0)
                return 0;
        }
        DurableWrite durable;
        forgetCounts();
        Stmt s("UPDATE mutation_queue SET owner = ? WHERE owner IS NULL AND set_aside_at IS NULL");
        s.bind(1, owner);
        s.run();
        const qint64 claimed = sqlite3_changes(handle);
        qCDebug(lcDb) << claimed << "queued changes of no known user given to the signed-in user";
        return claimed;
    });
    co_return co_await work;
}

QCoro::Task<qint64> Db::refuseQueueItem(
    qint64 id, QString owner, QString path, std::optional<json::value> body, int status, QString reason)
{
    std::optional<QString> text;
    if (body && !body->is_null())
        text = Json::write(SecretKeys::without(*body));
    const QString stamp = now();
    auto work = post<qint64>([id, owner, path, text, status, reason, stamp]() -> qint64 {
        if (!handle)
            return 0;
        // The refusal is kept durably: it is the only trace of the change.
        DurableWrite durable;
        Stmt("BEGIN IMMEDIATE").run();
        try {
            // What the change is about, sealed anew (an earlier version kept it in the clear).
            std::optional<QString> about;
            {
                Stmt s("SELECT about FROM mutation_queue WHERE id = ?");
                s.bind(1, id);
                if (s.step() && !s.isNull(0))
                    if (const std::optional<QString> plain = openedText(s.text(0)))
                        about = sealedText(*plain);
            }
            {
                Stmt s("INSERT INTO refused_changes (owner, method, path, body, about, queued_at, refused_at, status, "
                       "reason) SELECT owner, method, ?, ?, ?, queued_at, ?, ?, ? FROM mutation_queue WHERE id = ?");
                s.bind(1, path);
                if (text)
                    s.bind(2, sealedText(*text));
                else
                    s.bindNull(2);
                if (about)
                    s.bind(3, *about);
                else
                    s.bindNull(3);
                s.bind(4, stamp);
                s.bind(5, qint64(status));
                s.bind(6, sealedText(reason));
                s.bind(7, id);
                s.run();
            }
            removeOnWorker(id);
            const qint64 left = countOnWorker(owner);
            Stmt("COMMIT").run();
            return left;
        } catch (...) {
            forgetCounts();
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
    co_return co_await work;
}

QCoro::Task<json::array> Db::refusedChanges(QString owner)
{
    auto work = post<json::array>([owner]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        Stmt s("SELECT id, method, path, body, about, queued_at, refused_at, status, reason FROM refused_changes "
               "WHERE owner = ? ORDER BY id ASC");
        s.bind(1, owner);
        // A stored value that no longer reads is left out of what is shown
        // of the change, never of the list.
        const auto object = [](const QString &stored) -> std::optional<json::value> {
            const std::optional<QString> text = openedText(stored);
            if (!text)
                return std::nullopt;
            try {
                json::value v = Json::parse(*text);
                if (v.is_object())
                    return v;
            } catch (...) {
            }
            return std::nullopt;
        };
        while (s.step()) {
            json::object row;
            row["id"] = s.integer(0);
            row["method"] = s.text(1).toStdString();
            row["path"] = s.text(2).toStdString();
            if (!s.isNull(3))
                if (auto body = object(s.text(3)))
                    row["body"] = std::move(*body);
            if (!s.isNull(4))
                if (auto about = object(s.text(4)))
                    row["about"] = std::move(*about);
            row["queued_at"] = s.isNull(5) ? json::value(nullptr) : json::value(s.text(5).toStdString());
            row["refused_at"] = s.text(6).toStdString();
            row["status"] = s.integer(7);
            row["reason"] = openedText(s.text(8)).value_or(QString()).toStdString();
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

QCoro::Task<qint64> Db::refusedCount(QString owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        Stmt s("SELECT COUNT(*) FROM refused_changes WHERE owner = ?");
        s.bind(1, owner);
        return s.step() ? s.integer(0) : 0;
    });
    co_return co_await work;
}

QCoro::Task<> Db::dismissRefused(QString owner, std::optional<qint64> id)
{
    auto work = post<void>([owner, id] {
        if (!handle)
            return;
        if (id) {
            Stmt s("DELETE FROM refused_changes WHERE owner = ? AND id = ?");
            s.bind(1, owner);
            s.bind(2, *id);
            s.run();
        } else {
            Stmt s("DELETE FROM refused_changes WHERE owner = ?");
            s.bind(1, owner);
            s.run();
        }
    });
    co_await work;
}

QCoro::Task<> Db::saveCredentials(QString email, QString verifier, QString userJson, QString token)
{
    if (!isOpen())
        co_return;
    // Sealed on the worker: the token, the verifier (which would otherwise
    // let anyone who copies the file try passwords at leisure) and the user.
    auto work = post<void>([email, verifier, userJson, token] {
        if (!handle)
            return;
        const QString sealedVerifier = sealedText(verifier);
        const QString sealedUser = sealedText(userJson);
        const QString sealedToken = sealedText(token);
        DurableWrite durable;
        Stmt s("INSERT OR REPLACE INTO credentials (email, password_hash, user_data, token) VALUES (?, ?, ?, ?)");
        s.bind(1, email);
        s.bind(2, sealedVerifier);
        s.bind(3, sealedUser);
        s.bind(4, sealedToken);
        s.run();
    });
    co_await work;
}

QCoro::Task<std::optional<json::object>> Db::verifyCredentials(QString email, QString password)
{
    // Opened on the worker; a value that no longer opens is none.
    struct Row
    {
        QString email;
        std::optional<QString> hash, user, token;
    };
    auto work = post<std::optional<Row>>([email]() -> std::optional<Row> {
        if (!handle)
            return std::nullopt;
        Stmt s("SELECT email, password_hash, user_data, token FROM credentials WHERE email = ? LIMIT 1");
        s.bind(1, email);
        if (!s.step())
            return std::nullopt;
        return Row {s.text(0), openedText(s.text(1)), openedText(s.text(2)), openedText(s.text(3))};
    });
    const std::optional<Row> row = co_await work;
    if (!row)
        co_return std::nullopt;

    if (!row->hash) {
        // The key that sealed it is gone: there is nothing to check the
        // password against until the next online sign-in.
        qCDebug(lcDb) << "the stored verifier cannot be opened";
        co_return std::nullopt;
    }
    const QString hash = *row->hash;
    const QByteArray secret = credentialSecret(email, password);
    auto check = runInBackground([hash, secret] { return PasswordVerifier::verify(hash, secret); });
    const bool ok = co_await settle(check);
    if (!ok)
        co_return std::nullopt;

    if (!row->user || !row->token)
        throw DbError(QStringLiteral("DatabaseException(a sealed value could not be opened)"));
    Json::parse(*row->user); // a damaged user record fails the read
    json::object out;
    out["email"] = row->email.toStdString();
    out["password_hash"] = hash.toStdString();
    out["user_data"] = row->user->toStdString();
    out["token"] = row->token->toStdString();
    co_return out;
}
