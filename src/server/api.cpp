#include "api.h"
#include "api_log.h"
#include "permissions.h"
#include "session.h"
#include "transport.h"
#include "db.h"
#include "offline.h"
#include "offline_log.h"
#include "async.h"
#include "background.h"
#include "password_verifier.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcApi, "varnel.api", QtWarningMsg)

namespace {

// Removes the password keys at any depth (a provisional record kept in the cache).
json::value withoutPasswords(const json::value &v)
{
    if (v.is_object()) {
        json::object out;
        for (const auto &kv : v.get_object()) {
            const auto k = kv.key();
            if (k == "password" || k == "current_password" || k == "manager_password")
                continue;
            out[k] = withoutPasswords(kv.value());
        }
        return out;
    }
    if (v.is_array()) {
        json::array out;
        for (const auto &e : v.get_array())
            out.push_back(withoutPasswords(e));
        return out;
    }
    return v;
}

} // namespace

const QString Api::noConnectionMessage
    = QStringLiteral("İnternet bağlantısı yoxdur. Bağlantını yoxlayıb yenidən cəhd edin.");

void Api::resetForTesting()
{
    Session::resetForTesting();
    Permissions::resetForTesting();
    Transport::resetForTesting();
}

ApiSignals *Api::notifier()
{
    static ApiSignals *n = new ApiSignals;
    return n;
}

// ---------------------------------------------------------------- reads and changes

QCoro::Task<json::value> Api::get(QString path)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    std::exception_ptr failure;
    if (Offline::online()) {
        try {
            json::value v = co_await Transport::raw(QStringLiteral("GET"), path);
            co_await Offline::cache(path, v, scope);
            co_return v;
        } catch (const NetworkError &e) {
            qCDebug(lcApi).noquote() << "GET" << pathForLog(path) << "did not reach the server:" << e.message();
            failure = std::current_exception();
        }
        Offline::mark(false);
    } else {
        // Known to be unreachable: the cache answers at once, and only
        // Offline's check waits on the server.
        failure = std::make_exception_ptr(Transport::notReached());
    }
    std::optional<json::value> cached = co_await Offline::readCache(path, scope);
    if (cached)
        co_return std::move(*cached);
    std::rethrow_exception(failure);
}

QCoro::Task<> Api::getText(QString path, TextReader read)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    std::exception_ptr failure;
    QByteArray text;
    bool lengthChecked = false;
    std::shared_ptr<bool> cachedOnce;
    try {
        // Known to be unreachable: the cache answers at once, and only
        // Offline's check waits on the server.
        if (!Offline::online())
            throw Transport::notReached();
        // send() takes the answer over piece by piece as it arrives, so the
        // text is never held twice.
        Transport::SharedAnswer shared = co_await Transport::sharedRead(path);
        cachedOnce = std::move(shared.cached);
        Transport::Answer &a = shared.answer;
        lengthChecked = a.lengthChecked;
        Offline::mark(true);
        if (a.status < 200 || a.status > 299) {
            const QString message = co_await Transport::errorOf(a);
            throw ApiError(message, a.status);
        }
        text = Transport::utf8Text(std::move(a.body), a.contentType);
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "GET" << pathForLog(path) << "did not reach the server:" << e.message();
        failure = std::current_exception();
    }
    if (!failure) {
        if (text.isEmpty())
            text = QByteArrayLiteral("null");
        bool cutShort = false;
        try {
            QCoro::Task<> reading = read(text);
            co_await std::move(reading);
        } catch (const FormatError &e) {
            // Without a length to check, a text that breaks off inside a
            // value was cut short on its way: never kept, the cache answers.
            if (!e.incomplete() || lengthChecked)
                throw;
            cutShort = true;
        }
        if (!cutShort) {
            // The rows are shown without waiting for the copy: the database
            // writes it in turn, before any later read of it.
            if (!std::exchange(*cachedOnce, true))
                fireAndForget(Offline::cacheText(path, std::move(text), scope));
            co_return;
        }
        failure = std::make_exception_ptr(NetworkError(answerCutShortMessage(), false));
    }
    Offline::mark(false);
    std::optional<QByteArray> cached = co_await Offline::readCacheText(path, scope);
    if (!cached)
        std::rethrow_exception(failure);
    // A cached text that is not JSON counts as nothing cached.
    bool readable = true;
    try {
        QCoro::Task<> reading = read(std::move(*cached));
        co_await std::move(reading);
    } catch (const AppError &) {
        readable = false;
    }
    if (!readable)
        std::rethrow_exception(failure);
}

QCoro::Task<json::value> Api::write(QString method, QString path, std::optional<json::object> body)
{
    // One key for every try of this change, now and from the queue, so that
    // the server applies it once however often it arrives.
    const QString key = Db::newIdempotencyKey();
    const Offline::Scope scope = Offline::scope();
    if (!Offline::online()) {
        // Known to be unreachable: kept at once rather than after the
        // server's time-out. Offline's own check of the server (or the sync
        // button's) finds it again, and the queue goes then.
        co_return co_await offlineWrite(method, path, body, key, scope);
    }
    bool unreadable = false;
    try {
        std::optional<json::value> b;
        if (body)
            b = json::value(*body);
        json::value answer = co_await Transport::raw(method, path, b, key);
        Q_EMIT notifier()->changeTaken(method, path);
        co_return answer;
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << method << pathForLog(path)
                                 << "did not reach the server, kept for later:" << e.message();
    } catch (const FormatError &) {
        // Something answered that is not the server (a network's sign-in
        // page, a proxy): whether the change was applied is not known. It is
        // kept and sent again with the same key, which the server applies
        // once however often it arrives.
        qCDebug(lcApi).noquote() << method << pathForLog(path) << "answered with no JSON, kept for later";
        unreadable = true;
    }
    Offline::mark(false);
    json::value answer = co_await offlineWrite(method, path, body, key, scope);
    if (unreadable && answer.is_object())
        answer.get_object()["message"]
            = (Transport::unreadableAnswerMessage + QStringLiteral(" — dəyişiklik saxlanıldı, yenidən göndəriləcək")).toStdString();
    co_return answer;
}

QCoro::Task<json::value> Api::post(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("POST"), path, std::move(body));
}

QCoro::Task<json::value> Api::put(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("PUT"), path, std::move(body));
}

QCoro::Task<json::value> Api::patch(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("PATCH"), path, std::move(body));
}

QCoro::Task<json::value> Api::del(QString path)
{
    co_return co_await write(QStringLiteral("DELETE"), path, std::nullopt);
}

QCoro::Task<json::value> Api::requestApproval(qint64 contractId, std::optional<QString> note)
{
    json::object body;
    body["contract_id"] = contractId;
    if (note)
        body["note"] = note->toStdString();
    co_return co_await post(QStringLiteral("/approvals"), std::move(body));
}

QCoro::Task<json::value> Api::offlineWrite(
    QString method, QString path, std::optional<json::object> body, QString idempotencyKey, Offline::Scope scope)
{
    // Without a database there is nowhere to keep the change: say so rather
    // than pretend it will be sent later.
    if (!Db::isOpen())
        throw LocalError(QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanıla bilmədi: "
                                        "lokal verilənlər bazası açılmayıb."));

    json::value answer = json::object {{"_offline", true}, {"message", "Oflayn — internet gələndə sinxron olunacaq"}};
    std::optional<QString> tmp;
    std::optional<json::object> provisional;
    if (method == QLatin1String("POST")
        && (path == QLatin1String("/customers") || path == QLatin1String("/contracts")
            || path == QLatin1String("/staff"))) {
        tmp = Offline::newTmpId();
        json::object record = body ? *body : json::object();
        record["id"] = tmp->toStdString();
        record["_offline"] = true;
        // The list shows a customer by the name the server makes of the
        // typed ones; until then, the same name made here.
        if (path == QLatin1String("/customers") && !record.contains("full_name"))
            if (const QString name = customerName(record); !name.isEmpty())
                record["full_name"] = name.toStdString();
        // Neither the answer nor the cache keeps a password typed into the form.
        json::object shown = withoutPasswords(record).as_object();
        if (path == QLatin1String("/staff"))
            answer = shown;
        else
            answer = json::object {{"data", shown}};
        provisional = std::move(shown);
    }

    json::object change;
    change["method"] = method.toStdString();
    change["path"] = path.toStdString();
    if (body)
        change["body"] = *body;
    else
        change["body"] = nullptr;
    if (tmp)
        change["tmp"] = tmp->toStdString();
    else
        change["tmp"] = nullptr;
    // Sent later only with the token of the user who made it.
    change["owner"] = scope.user.isEmpty() ? json::value(nullptr) : json::value(scope.user.toStdString());
    change["idempotency_key"] = idempotencyKey.toStdString();
    // Kept first: what is shown of the change follows only once it is kept.
    std::optional<QString> notKept;
    try {
        co_await Offline::enqueue(std::move(change));
    } catch (const DbError &e) {
        notKept = e.words();
    }
    if (notKept)
        throw LocalError(QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanılmadı: %1.").arg(*notKept));
    if (provisional)
        co_await optimisticInsert(path, std::move(*provisional), scope);
    else if (body && method == QLatin1String("PUT") && isCustomerPath(path))
        co_await optimisticUpdate(path, withoutPasswords(*body).as_object(), scope);
    co_return answer;
}

bool Api::isCustomerPath(const QString &path)
{
    static const QString prefix = QStringLiteral("/customers/");
    return path.startsWith(prefix) && path.size() > prefix.size() && !path.mid(prefix.size()).contains(QLatin1Char('/'))
        && !path.contains(QLatin1Char('?'));
}

QString Api::customerName(const json::object &record)
{
    QStringList parts;
    for (const char *key : {"last_name", "first_name", "middle_name"})
        if (const QString t = Json::text(record, key).trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(' '));
}

QCoro::Task<> Api::optimisticUpdate(QString path, json::object changed, Offline::Scope scope)
{
    const auto merge = [&changed](json::object &record) {
        for (const auto &kv : changed)
            record[kv.key()] = kv.value();
        if (changed.contains("first_name") || changed.contains("last_name") || changed.contains("middle_name"))
            if (const QString name = customerName(record); !name.isEmpty())
                record["full_name"] = name.toStdString();
    };
    // The record's own page, as last read: its record under `data`, or the answer itself.
    if (std::optional<json::value> cached = co_await Offline::readCache(path, scope); cached && cached->is_object()) {
        json::value *data = cached->get_object().if_contains("data");
        if (data && data->is_object())
            merge(data->get_object());
        else if (!data)
            merge(cached->get_object());
        co_await Offline::cache(path, std::move(*cached), scope);
    }
    // Its row in the whole list, when the list was read: the same id at the end of the path.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || path.contains(QLatin1Char('?')))
        co_return;
    const QString list = path.left(slash);
    const QString idText = QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
    std::optional<json::value> cached = co_await Offline::readCache(list, scope);
    if (!cached)
        co_return;
    json::array *rows = cached->is_array() ? &cached->get_array() : nullptr;
    if (!rows && cached->is_object())
        if (json::value *data = cached->get_object().if_contains("data"); data && data->is_array())
            rows = &data->get_array();
    if (!rows)
        co_return;
    bool found = false;
    for (json::value &row : *rows) {
        const json::value *id = row.is_object() ? row.get_object().if_contains("id") : nullptr;
        if (!id)
            continue;
        const QString rowId = id->is_string() ? Json::str(id->get_string())
            : id->is_int64()                  ? QString::number(id->get_int64())
            : id->is_uint64()                 ? QString::number(id->get_uint64())
                                              : QString();
        if (rowId == idText) {
            merge(row.get_object());
            found = true;
        }
    }
    if (found)
        co_await Offline::cache(list, std::move(*cached), scope);
}

QCoro::Task<> Api::optimisticInsert(QString path, json::object record, Offline::Scope scope)
{
    std::optional<json::value> cached = co_await Offline::readCache(path, scope);
    if (!cached)
        co_return;
    json::array *target = nullptr;
    if (cached->is_object()) {
        if (json::value *data = cached->get_object().if_contains("data"); data && data->is_array())
            target = &data->get_array();
    } else if (cached->is_array()) {
        target = &cached->get_array();
    }
    if (!target)
        co_return;
    target->insert(target->begin(), json::value(std::move(record)));
    co_await Offline::cache(path, std::move(*cached), scope);
}

// ---------------------------------------------------------------- straight to the server

QCoro::Task<QByteArray> Api::getBytes(QString path)
{
    QNetworkReply *reply = Transport::network().get(Transport::request(path, Transport::headers(false)));
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt, Transport::maxDocumentBytes});
    if (a.status != 200) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
    co_return a.body;
}

QCoro::Task<json::array> Api::listAttachments(QString type, qint64 id)
{
    const QString path = QStringLiteral("/attachments?type=") + QString::fromLatin1(QUrl::toPercentEncoding(type))
        + QStringLiteral("&id=") + QString::number(id);
    QNetworkReply *reply = Transport::network().get(Transport::request(path, Transport::headers(false)));
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt});
    if (a.status != 200) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
    const json::value v = co_await Transport::decode(a);
    if (v.is_array())
        co_return v.get_array();
    if (const json::value *data = Json::get(v, "data"); data && data->is_array())
        co_return data->get_array();
    throw AppError(QStringLiteral("Əlavələrin siyahısı oxunmadı"));
}

QCoro::Task<> Api::uploadAttachment(QString type, qint64 id, QByteArray bytes, QString fileName)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart typePart;
    typePart.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"type\""));
    typePart.setBody(type.toUtf8());
    multi->append(typePart);
    QHttpPart idPart;
    idPart.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"id\""));
    idPart.setBody(QByteArray::number(id));
    multi->append(idPart);
    // The file name goes into a quoted header value: no quotes, no line breaks.
    QString safeName = fileName;
    safeName.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\\'));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
        QByteArray("form-data; name=\"files[]\"; filename=\"") + safeName.toUtf8() + '"');
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    filePart.setBody(bytes);
    multi->append(filePart);

    QNetworkReply *reply = Transport::network().post(Transport::request(QStringLiteral("/attachments"), Transport::headers(false)), multi);
    multi->setParent(reply);
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
}

QCoro::Task<> Api::deleteAttachment(qint64 id)
{
    QNetworkReply *reply
        = Transport::network().deleteResource(
            Transport::request(QStringLiteral("/attachments/") + QString::number(id), Transport::headers(true)));
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
}

// ---------------------------------------------------------------- session

QCoro::Task<QString> Api::hashCredentials(QString email, QString password)
{
    const QByteArray secret = Db::credentialSecret(email, password);
    auto work = runInBackground([secret] { return PasswordVerifier::hash(secret); });
    co_return co_await settle(work);
}

QCoro::Task<> Api::login(QString email, QString password)
{
    json::object body;
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["device_name"] = deviceName;
    QNetworkRequest req(QUrl(Transport::baseUrl() + QStringLiteral("/login")));
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");

    bool unreachable = false;
    Transport::Answer a;
    json::value v;
    bool unreadable = false;
    try {
        a = co_await Transport::send(Transport::network().post(req, Json::writeUtf8(body)), {Transport::timeout()});
        if (a.status == 200)
            v = co_await Transport::decode(a);
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "sign-in did not reach the server, trying the offline sign-in:" << e.message();
        unreachable = true;
    } catch (const FormatError &) {
        unreadable = true;
    }
    if (unreadable)
        throw AppError(Transport::unreadableAnswerMessage + QStringLiteral(": giriş alınmadı. Serverin ünvanını yoxlayın "
                                                                "və ya bir azdan yenidən cəhd edin."));
    if (unreachable) {
        co_await offlineLogin(email, password);
        co_return;
    }
    if (a.status != 200) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }

    const json::value *token = Json::get(v, "token");
    const json::value *user = Json::get(v, "user");
    if (!token || !token->is_string() || !user || !user->is_object())
        throw AppError(QStringLiteral("Serverin cavabı oxunmadı: token və ya istifadəçi yoxdur"));

    const QString tokenText = Json::str(token->get_string());
    Session::set(tokenText, user->get_object());
    Session::setBranchId(std::nullopt);
    // The queue counts this user's changes before a replay may start.
    co_await Offline::followSession();
    Offline::mark(true);
    // The user's changes that waited go now, also when an earlier answer
    // (while nobody was signed in) had marked the server reachable already.
    Offline::replayIfPending();

    // The data for signing in offline next time. Failing to keep it does not
    // undo a sign-in that succeeded.
    try {
        const QString verifier = co_await hashCredentials(email, password);
        co_await Db::saveCredentials(email, verifier, Json::write(*user), tokenText);
    } catch (...) {
        qCDebug(lcDb) << "the offline sign-in data could not be kept:" << currentErrorText();
    }
}

QCoro::Task<> Api::offlineLogin(QString email, QString password)
{
    Offline::mark(false);
    std::optional<json::object> row;
    std::optional<QString> unread;
    try {
        row = co_await Db::verifyCredentials(email, password);
    } catch (const DbError &e) {
        unread = e.words();
    }
    if (unread)
        throw LocalError(QStringLiteral("Server əlçatan deyil, oflayn giriş də mümkün olmadı: %1.").arg(*unread));
    if (!row)
        throw AppError(noConnectionMessage);
    json::value user = Json::parse(Json::text(*row, "user_data"));
    if (!user.is_object())
        throw AppError(QStringLiteral("Saxlanmış istifadəçi məlumatı oxunmadı"));
    Session::set(Json::text(*row, "token"), user.get_object());
    Session::setBranchId(std::nullopt);
    co_await Offline::followSession();
}

QCoro::Task<> Api::logout()
{
    // Sign-out never hangs on the server: after the limit, or once the server
    // counts as unreachable, it goes on locally; while it is known to be
    // unreachable the limit is the quick check's.
    const std::chrono::milliseconds limit = Offline::online() ? Transport::timeout() : Transport::checkTimeout();
    QNetworkReply *reply = Transport::network().post(
        Transport::request(QStringLiteral("/logout"), Transport::headers(true)), QByteArray());
    try {
        co_await Transport::send(reply, {limit, Transport::maxAnswerBytes, true, true});
    } catch (...) {
        qCDebug(lcApi).noquote() << "sign-out was not confirmed by the server:" << currentErrorText();
    }
    Session::setBranchId(std::nullopt);
    Session::set(std::nullopt, std::nullopt);
}

QCoro::Task<> Api::refreshMe()
{
    try {
        const json::value v = co_await Transport::raw(QStringLiteral("GET"), QStringLiteral("/me"));
        if (v.is_object()) {
            const json::value *data = v.get_object().if_contains("data");
            Session::saveUser(data && data->is_object() ? data->get_object() : v.get_object());
        }
    } catch (...) {
        // the stored user stays
        qCDebug(lcApi).noquote() << "the user was not refreshed:" << currentErrorText();
    }
}

QCoro::Task<> Api::sync()
{
    // Nothing of this user's to send while the server counts as unreachable:
    // the press tries the server at once rather than at the next try. (With
    // changes waiting, the replay's first change is that try.)
    if (!Offline::online() && Offline::pending() == 0) {
        co_await Offline::tryServer();
        co_return;
    }
    co_await Offline::drain();
}
