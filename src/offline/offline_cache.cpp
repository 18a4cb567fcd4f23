// Offline: the response cache, scoped by user and branch.

#include "offline.h"
#include "background.h"
#include "db.h"
#include "errors.h"
#include "offline_log.h"
#include "offline_state.h"
#include "transport.h"
#include "session.h"

#include <QDateTime>
#include <QUrl>
#include <chrono>

using namespace std::chrono_literals;
using namespace offline_detail;

// A numeric id gives its plain digits, so 7 becomes "7" whether it was parsed as signed or
// unsigned. A text id is percent-encoded, which turns "|" into %7C, so it cannot be mistaken for
// the separator that cacheKey() puts between the parts.
QString Offline::userKey(const std::optional<json::object> &user)
{
    if (!user)
        return {};
    if (const json::value *id = user->if_contains("id")) {
        if (id->is_int64())
            return QString::number(id->get_int64());
        if (id->is_uint64())
            return QString::number(id->get_uint64());
        if (id->is_string() && !id->get_string().empty())
            return QString::fromLatin1(QUrl::toPercentEncoding(Json::str(id->get_string())));
    }
    // Reached when the id is missing, empty text or of another type. The "e:" prefix keeps these
    // keys apart from ids, since an encoded id holds no colon: " A@B " becomes "e:a%40b".
    const QString email = Json::text(*user, "email").trimmed().toLower();
    if (email.isEmpty())
        return {};
    return QStringLiteral("e:") + QString::fromLatin1(QUrl::toPercentEncoding(email));
}

Offline::Scope Offline::scope() { return Scope {userKey(Session::user()), Session::branchId()}; }

// For user 7 and path /staff, branch 3 gives "7|3|/staff" and no branch gives "7|*|/staff". The
// path comes last, so a "|" inside it does no harm.
QString Offline::cacheKey(const QString &path, std::optional<Scope> scope)
{
    // Without a given scope, the session as it is at this moment decides. A caller that has
    // awaited an answer should pass the scope it took when the request was built.
    const Scope sc = scope ? *scope : Offline::scope();
    const QString branch = sc.branch ? QString::number(*sc.branch) : QStringLiteral("*");
    return sc.user + QLatin1Char('|') + branch + QLatin1Char('|') + path;
}

QCoro::Task<> Offline::cache(QString path, const json::value &value, std::optional<Scope> scope)
{
    // Worked out before the first co_await, so a change of session during the write cannot put the
    // answer under another user's key.
    const QString key = cacheKey(path, scope);
    try {
        // Written on the thread pool: a large answer must not stop the window
        // drawing. The caller awaits this, so the value stays as it is meanwhile.
        auto writing = runInBackground([&value] { return Json::writeUtf8(value); });
        QByteArray text = co_await settle(writing);
        co_await Db::cacheText(key, std::move(text));
    } catch (...) {
        // the cache is a convenience: a failed write is ignored
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

QCoro::Task<> Offline::recache(QString path, const json::value &value, Scope scope)
{
    const QString key = cacheKey(path, scope);
    try {
        // Read before the write, which takes it along in place of a new time. If this read throws,
        // nothing is written and the old entry stays.
        const std::optional<QString> storedAt = co_await Db::cachedAt(key);
        auto writing = runInBackground([&value] { return Json::writeUtf8(value); });
        QByteArray text = co_await settle(writing);
        co_await Db::cacheText(key, std::move(text), storedAt);
    } catch (...) {
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

QCoro::Task<> Offline::cacheText(QString path, QByteArray utf8, std::optional<Scope> scope)
{
    try {
        co_await Db::cacheText(cacheKey(path, scope), std::move(utf8));
    } catch (...) {
        // the cache is a convenience: a failed write is ignored
        qCDebug(lcOffline) << "cache write failed for" << pathForLog(path) << ":" << currentErrorText();
    }
}

// Hands the text over unparsed, so damaged JSON goes unnoticed here, unlike in readCache(). Only
// texts under 16 bytes are trimmed and compared with "null", which spares large answers that work.
QCoro::Task<std::optional<QByteArray>> Offline::readCacheText(QString path, std::optional<Scope> scope)
{
    std::optional<QByteArray> text;
    try {
        text = co_await Db::readCacheText(cacheKey(path, scope));
    } catch (...) {
        co_return std::nullopt;
    }
    // "null" (an empty answer) counts as nothing cached, as for readCache().
    if (!text || (text->size() < 16 && text->trimmed() == "null"))
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<std::optional<QDateTime>> Offline::cachedAt(QString path, std::optional<Scope> scope)
{
    std::optional<QString> stored;
    try {
        stored = co_await Db::cachedAt(cacheKey(path, scope));
    } catch (...) {
        // Goes on with no stored time, so a failed read ends like a missing entry.
        qCDebug(lcOffline) << "the time of a cached answer could not be read:" << currentErrorText();
    }
    if (!stored)
        co_return std::nullopt;
    // Text without an offset is taken as local time.
    const QDateTime at = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    if (!at.isValid())
        co_return std::nullopt;
    co_return at;
}

// A failed read, a missing entry, damaged JSON and a stored null all come back as none, so a
// returned value is never null and callers need no handling of exceptions from the read.
QCoro::Task<std::optional<json::value>> Offline::readCache(QString path, std::optional<Scope> scope)
{
    const QString key = cacheKey(path, scope);
    std::optional<QString> text;
    try {
        text = co_await Db::readCache(key);
    } catch (...) {
        qCDebug(lcOffline) << "cache read failed for" << pathForLog(path) << ":" << currentErrorText();
        co_return std::nullopt;
    }
    if (!text)
        co_return std::nullopt;
    try {
        json::value v = Json::parse(*text);
        if (v.is_null())
            co_return std::nullopt;
        co_return v;
    } catch (...) {
        qCDebug(lcOffline) << "cached answer for" << pathForLog(path) << "does not parse";
        co_return std::nullopt;
    }
}
