#pragma once

// The open connection of the worker thread and the helpers its statements
// are run with: errors, prepared statements kept for reuse, durable writes,
// and the values of a row as they are stored (sealed with the data key).
// Used on the worker only.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <atomic>
#include <optional>
#include <sqlite3.h>

namespace DbInternal {

extern sqlite3 *handle;
extern std::atomic<bool> openFlag;
extern QHash<QByteArray, sqlite3_stmt *> statements;

[[noreturn]] void fail(const char *what);
void exec(const char *sql);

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
    // The bytes of a value, valid until the next step or the statement's end.
    QByteArrayView view(int col) const
    {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray bytes(int col) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Within its scope, commits wait until the data is on the disk (a queued
// change or the offline sign-in data must survive a power cut); the
// connection otherwise runs at WAL's normal durability.
struct DurableWrite
{
    DurableWrite() { exec("PRAGMA synchronous=FULL"); }
    ~DurableWrite() { sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); }
};

// One write transaction (BEGIN IMMEDIATE): committed by commit(), rolled
// back when its scope ends otherwise (a step that threw).
class Transaction
{
public:
    Transaction() { exec("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        exec("COMMIT");
        m_done = true;
    }

private:
    bool m_done = false;
};

QString now();

// A value of a row as it is stored: sealed with the data key.
QString sealedText(const QString &plain);
// A stored text value in the clear; nothing when it no longer opens. One kept
// in the clear by an earlier version reads as it is.
std::optional<QString> openedText(const QString &stored);

} // namespace DbInternal
