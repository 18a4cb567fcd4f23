/*
 * Keeps the worker's SQLite connection and cached statements as shared state. Failed SQL leaves as
 * a DbError carrying SQLite's code. Text is sealed before storage and opened after reading.
 */
#include "db_statements.h"
#include "errors.h"
#include "secret_store.h"

#include <QDateTime>

namespace DbInternal {

sqlite3 *handle = nullptr;
std::atomic<bool> openFlag {false};
QHash<QByteArray, sqlite3_stmt *> statements;

[[noreturn]] void fail(const char *what)
{
    // Copied before the throw, since unwinding resets the Stmt and later SQLite calls can replace
    // this text.
    const QString detail = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("no database");
    throw DbError(QStringLiteral("DatabaseException(%1: %2)").arg(QString::fromLatin1(what), detail),
        handle ? sqlite3_errcode(handle) : 0);
}

void exec(const char *sql)
{
    char *err = nullptr;
    if (const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "unknown error");
        // Freed before the throw, or the message would leak.
        sqlite3_free(err);
        throw DbError(QStringLiteral("DatabaseException(%1)").arg(msg), rc);
    }
}

// Local time without an offset, such as 2024-03-05T09:07:02.045.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

QString sealedText(const QString &plain) { return SecretStore::protect(plain.toUtf8()); }

std::optional<QString> openedText(const QString &stored)
{
    if (!SecretStore::isProtected(stored))
        return stored;
    const auto plain = SecretStore::unprotect(stored);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace DbInternal
