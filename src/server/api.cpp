#include "api.h"
#include "db.h"
#include "installation.h"
#include "offline.h"
#include "offline_log.h"
#include "async/background.h"
#include "platform/password_verifier.h"
#include "platform/secret_store.h"

#include <QCoro/QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSettings>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

using namespace std::chrono_literals;

namespace {

struct State
{
    std::optional<QString> token;
    std::optional<json::object> user;
    std::optional<qint64> branchId;
    QList<QPair<QString, bool>> modules; // only the switches read or set
    std::chrono::milliseconds timeout = 15s;
};

State &state()
{
    static State s;
    return s;
}

// The server's cookies are not kept: every request carries exactly the
// headers the program sets.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
};

void writePref(const QString &key, const QVariant &value)
{
    QSettings s;
    s.setValue(key, value);
    s.sync();
}

bool isNetworkFailure(QNetworkReply *reply)
{
    return !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// One value as text for an error message: a text as it is, anything else as JSON.
QString asText(const json::value &v) { return v.is_string() ? Json::str(v.get_string()) : Json::write(v); }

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

// ---------------------------------------------------------------- plumbing

QString Api::baseUrl() { return Installation::settings().apiBaseUrl; }

QNetworkAccessManager &Api::network()
{
    static QNetworkAccessManager *nam = [] {
        auto *n = new QNetworkAccessManager;
        n->setCookieJar(new NoCookies(n));
        // Redirects stay on the server they started from, so the token never
        // travels to another host; certificate errors are never ignored.
        n->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return n;
    }();
    return *nam;
}

std::chrono::milliseconds Api::timeout() { return state().timeout; }
void Api::setTimeoutForTesting(std::chrono::milliseconds t) { state().timeout = t; }

void Api::resetForTesting()
{
    State &s = state();
    s.token.reset();
    s.user.reset();
    s.branchId.reset();
    s.modules.clear();
    s.timeout = 15s;
}

ApiSignals *Api::notifier()
{
    static ApiSignals *n = new ApiSignals;
    return n;
}

QList<QPair<QByteArray, QByteArray>> Api::headers(bool json)
{
    QList<QPair<QByteArray, QByteArray>> h;
    h.append({QByteArray("Accept"), QByteArray("application/json")});
    if (json)
        h.append({QByteArray("Content-Type"), QByteArray("application/json")});
    if (state().token)
        h.append({QByteArray("Authorization"), "Bearer " + state().token->toUtf8()});
    if (state().branchId)
        h.append({QByteArray("X-Branch-Id"), QByteArray::number(*state().branchId)});
    return h;
}

QNetworkRequest Api::request(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest req(QUrl(baseUrl() + path));
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second);
    return req;
}

QCoro::Task<Api::Answer> Api::send(QNetworkReply *reply, std::optional<std::chrono::milliseconds> limit)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    // The limit covers the whole request, not only the time without data.
    bool timedOut = false;
    QTimer timer;
    if (limit) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        timer.start(*limit);
    }
    if (!reply->isFinished())
        co_await reply;
    timer.stop();
    if (timedOut)
        throw NetworkError(QStringLiteral("Server %1 saniyə ərzində cavab vermədi").arg(limit->count() / 1000.0), true);
    if (isNetworkFailure(reply))
        throw NetworkError(networkFailureMessage(reply->error()), false);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return a;
}

QString Api::decodeText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        const qsizetype end = charset.indexOf(';');
        if (end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
        return QString::fromUtf8(body);
    }
    if (type.startsWith("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

QString Api::err(int status, const QByteArray &body, const QByteArray &contentType)
{
    const QString fallback = QStringLiteral("Xəta (%1)").arg(status);
    json::value v;
    try {
        v = Json::parse(decodeText(body, contentType));
    } catch (...) {
        return fallback;
    }
    if (!v.is_object())
        return fallback;
    const json::object &o = v.get_object();
    if (const json::value *errors = o.if_contains("errors");
        errors && errors->is_object() && !errors->get_object().empty()) {
        const json::value &first = errors->get_object().begin()->value();
        if (first.is_array()) {
            if (first.get_array().empty())
                return fallback;
            return asText(first.get_array().front());
        }
        if (first.is_string())
            return Json::str(first.get_string());
        return fallback;
    }
    if (const json::value *m = o.if_contains("message"); m && m->is_string())
        return Json::str(m->get_string());
    return fallback;
}

QCoro::Task<json::value> Api::raw(
    QString method, QString path, std::optional<json::value> body, std::optional<QString> idempotencyKey)
{
    QList<QPair<QByteArray, QByteArray>> h = headers(true);
    if (idempotencyKey)
        h.append({QByteArray("Idempotency-Key"), idempotencyKey->toUtf8()});
    QNetworkRequest req = request(path, h);
    const QByteArray payload = body ? Json::writeUtf8(*body) : QByteArray();
    QNetworkAccessManager &nam = network();
    QNetworkReply *reply = nullptr;
    if (method == QLatin1String("POST"))
        reply = nam.post(req, payload);
    else if (method == QLatin1String("PUT"))
        reply = nam.put(req, payload);
    else if (method == QLatin1String("PATCH"))
        reply = nam.sendCustomRequest(req, "PATCH", payload);
    else if (method == QLatin1String("DELETE"))
        reply = nam.deleteResource(req);
    else
        reply = nam.get(req);

    const Answer a = co_await send(reply, timeout());
    Offline::mark(true);
    if (a.status < 200 || a.status > 299)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);
    const QString text = decodeText(a.body, a.contentType);
    if (text.isEmpty())
        co_return json::value();
    co_return Json::parse(text);
}

// ---------------------------------------------------------------- reads and changes

QCoro::Task<json::value> Api::get(QString path)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    std::exception_ptr failure;
    try {
        json::value v = co_await raw(QStringLiteral("GET"), path);
        co_await Offline::cache(path, v, scope);
        co_return v;
    } catch (const NetworkError &) {
        failure = std::current_exception();
    }
    Offline::mark(false);
    std::optional<json::value> cached = co_await Offline::readCache(path, scope);
    if (cached)
        co_return std::move(*cached);
    std::rethrow_exception(failure);
}

namespace {
// The most room reserved ahead for an answer read as text.
constexpr qint64 reserveLimit = 64 * 1024 * 1024;
} // namespace

QByteArray Api::utf8Text(QByteArray body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const bool bom = body.startsWith("\xEF\xBB\xBF");
    if (!bom && !type.contains("charset=") && type.startsWith("application/json"))
        return body;
    if (!bom && (type.contains("charset=utf-8") || type.contains("charset=\"utf-8\"")))
        return body;
    return decodeText(body, contentType).toUtf8();
}

QCoro::Task<> Api::getText(QString path, TextReader read)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    std::exception_ptr failure;
    QByteArray text;
    try {
        // The answer is taken over piece by piece as it arrives: each piece
        // of the reply's buffer is freed once copied, so the text is never
        // held twice (readAll() would copy all of it out of a buffer that
        // stays whole until the copy ends).
        QNetworkReply *reply = network().get(request(path, headers(true)));
        // The transfer waits while this much is waiting to be taken over.
        reply->setReadBufferSize(512 * 1024);
        auto received = std::make_shared<QByteArray>();
        QObject::connect(reply, &QIODevice::readyRead, reply, [reply, received] {
            // Room for the announced length at once, so that growing never
            // copies the text (an absurd announcement reserves nothing).
            if (received->isEmpty()) {
                const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                if (announced > 0 && announced <= reserveLimit)
                    received->reserve(qsizetype(announced));
            }
            constexpr qint64 piece = 256 * 1024;
            while (const qint64 n = std::min(reply->bytesAvailable(), piece)) {
                const qsizetype at = received->size();
                received->resize(at + qsizetype(n));
                const qint64 got = reply->read(received->data() + at, n);
                received->resize(at + qsizetype(std::max<qint64>(got, 0)));
                if (got <= 0)
                    break;
            }
        });
        Answer a = co_await send(reply, timeout());
        received->append(a.body);
        a.body = std::move(*received);
        Offline::mark(true);
        if (a.status < 200 || a.status > 299)
            throw ApiError(err(a.status, a.body, a.contentType), a.status);
        text = utf8Text(std::move(a.body), a.contentType);
    } catch (const NetworkError &) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (text.isEmpty())
            text = QByteArrayLiteral("null");
        {
            QCoro::Task<> reading = read(text);
            co_await std::move(reading);
        }
        co_await Offline::cacheText(path, std::move(text), scope);
        co_return;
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
    try {
        std::optional<json::value> b;
        if (body)
            b = json::value(*body);
        co_return co_await raw(method, path, b, key);
    } catch (const NetworkError &) {
    }
    Offline::mark(false);
    co_return co_await offlineWrite(method, path, body, key, scope);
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
        throw AppError(QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanıla bilmədi: "
                                      "lokal verilənlər bazası açılmayıb."));

    json::value answer = json::object {{"_offline", true}, {"message", "Oflayn — internet gələndə sinxron olunacaq"}};
    std::optional<QString> tmp;
    if (method == QLatin1String("POST")
        && (path == QLatin1String("/customers") || path == QLatin1String("/contracts")
            || path == QLatin1String("/staff"))) {
        tmp = Offline::newTmpId();
        json::object record = body ? *body : json::object();
        record["id"] = tmp->toStdString();
        record["_offline"] = true;
        // Neither the answer nor the cache keeps a password typed into the form.
        json::object shown = withoutPasswords(record).as_object();
        if (path == QLatin1String("/staff"))
            answer = shown;
        else
            answer = json::object {{"data", shown}};
        co_await optimisticInsert(path, std::move(shown), scope);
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
    co_await Offline::enqueue(std::move(change));
    co_return answer;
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
    QNetworkReply *reply = network().get(request(path, headers(false)));
    const Answer a = co_await send(reply, std::nullopt);
    if (a.status != 200)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);
    co_return a.body;
}

QCoro::Task<json::array> Api::listAttachments(QString type, qint64 id)
{
    const QString path = QStringLiteral("/attachments?type=") + QString::fromLatin1(QUrl::toPercentEncoding(type))
        + QStringLiteral("&id=") + QString::number(id);
    QNetworkReply *reply = network().get(request(path, headers(false)));
    const Answer a = co_await send(reply, std::nullopt);
    if (a.status != 200)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);
    const json::value v = Json::parse(decodeText(a.body, a.contentType));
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

    QNetworkReply *reply = network().post(request(QStringLiteral("/attachments"), headers(false)), multi);
    multi->setParent(reply);
    const Answer a = co_await send(reply, std::nullopt);
    if (a.status < 200 || a.status > 299)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);
}

QCoro::Task<> Api::deleteAttachment(qint64 id)
{
    QNetworkReply *reply
        = network().deleteResource(request(QStringLiteral("/attachments/") + QString::number(id), headers(true)));
    const Answer a = co_await send(reply, std::nullopt);
    if (a.status < 200 || a.status > 299)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);
}

// ---------------------------------------------------------------- session

const std::optional<QString> &Api::token() { return state().token; }
const std::optional<json::object> &Api::user() { return state().user; }
std::optional<qint64> Api::branchId() { return state().branchId; }

void Api::setBranchId(std::optional<qint64> id)
{
    if (state().branchId == id)
        return;
    state().branchId = id;
    Q_EMIT notifier()->branchChanged();
}

void Api::persist(std::optional<QString> token, std::optional<json::object> user)
{
    state().token = token;
    state().user = user;
    if (!token) {
        QSettings s;
        s.remove(QStringLiteral("token"));
        s.remove(QStringLiteral("user"));
        s.sync();
    } else {
        QSettings s;
        s.setValue(QStringLiteral("token"), SecretStore::protect(token->toUtf8()));
        if (user)
            s.setValue(QStringLiteral("user"), Json::write(*user));
        else
            s.remove(QStringLiteral("user"));
        s.sync();
    }
    Q_EMIT notifier()->sessionChanged();
}

void Api::loadToken()
{
    QSettings s;
    state().token.reset();
    state().user.reset();
    const QString stored = s.value(QStringLiteral("token")).toString();
    // A token that can no longer be unprotected (or was never protected)
    // counts as no token.
    if (const auto plain = SecretStore::unprotect(stored); plain && !plain->isEmpty())
        state().token = QString::fromUtf8(*plain);
    const QVariant user = s.value(QStringLiteral("user"));
    if (user.typeId() == QMetaType::QString) {
        try {
            json::value v = Json::parse(user.toString());
            if (v.is_object())
                state().user = std::move(v.get_object());
        } catch (...) {
            // a damaged user record is no user
        }
    }
    Q_EMIT notifier()->sessionChanged();
}

void Api::saveUser(const json::object &user)
{
    state().user = user;
    writePref(QStringLiteral("user"), Json::write(user));
    Q_EMIT notifier()->sessionChanged();
}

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
    QNetworkRequest req(QUrl(baseUrl() + QStringLiteral("/login")));
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");

    bool unreachable = false;
    Answer a;
    try {
        a = co_await send(network().post(req, Json::writeUtf8(body)), timeout());
    } catch (const NetworkError &) {
        unreachable = true;
    }
    if (unreachable) {
        co_await offlineLogin(email, password);
        co_return;
    }
    if (a.status != 200)
        throw ApiError(err(a.status, a.body, a.contentType), a.status);

    const json::value v = Json::parse(decodeText(a.body, a.contentType));
    const json::value *token = Json::get(v, "token");
    const json::value *user = Json::get(v, "user");
    if (!token || !token->is_string() || !user || !user->is_object())
        throw AppError(QStringLiteral("Serverin cavabı oxunmadı: token və ya istifadəçi yoxdur"));

    const QString tokenText = Json::str(token->get_string());
    persist(tokenText, user->get_object());
    setBranchId(std::nullopt);
    // The queue counts this user's changes before a replay may start.
    co_await Offline::followSession();
    Offline::mark(true);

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
    const std::optional<json::object> row = co_await Db::verifyCredentials(email, password);
    if (!row)
        throw AppError(noConnectionMessage);
    json::value user = Json::parse(Json::text(*row, "user_data"));
    if (!user.is_object())
        throw AppError(QStringLiteral("Saxlanmış istifadəçi məlumatı oxunmadı"));
    persist(Json::text(*row, "token"), user.get_object());
    setBranchId(std::nullopt);
    co_await Offline::followSession();
}

QCoro::Task<> Api::logout()
{
    QNetworkReply *reply = network().post(request(QStringLiteral("/logout"), headers(true)), QByteArray());
    try {
        // Sign-out never hangs on the server: after the limit it goes on locally.
        co_await send(reply, timeout());
    } catch (...) {
    }
    setBranchId(std::nullopt);
    persist(std::nullopt, std::nullopt);
}

QCoro::Task<> Api::refreshMe()
{
    try {
        const json::value v = co_await raw(QStringLiteral("GET"), QStringLiteral("/me"));
        if (v.is_object()) {
            const json::value *data = v.get_object().if_contains("data");
            saveUser(data && data->is_object() ? data->get_object() : v.get_object());
        }
    } catch (...) {
        // the stored user stays
    }
}

QCoro::Task<> Api::sync() { co_await Offline::drain(); }

// ---------------------------------------------------------------- gates

bool Api::isOwner()
{
    const auto &u = state().user;
    if (!u)
        return false;
    const json::value *ab = u->if_contains("abilities");
    return ab && Json::isTrue(*ab, "is_owner");
}

bool Api::allBranches()
{
    const auto &u = state().user;
    if (!u)
        return false;
    const json::value *ab = u->if_contains("abilities");
    return ab && Json::isTrue(*ab, "all_branches");
}

bool Api::can(const QString &key)
{
    if (isOwner())
        return true;
    const auto &u = state().user;
    if (!u)
        return true;
    const json::value *perms = u->if_contains("permissions");
    if (!perms || !perms->is_object())
        return true;
    return Json::isTrue(*perms, key.toStdString());
}

const QList<QPair<QString, bool>> &Api::moduleDefaults()
{
    static const QList<QPair<QString, bool>> defaults {{QStringLiteral("kassa"), true},
        {QStringLiteral("deposit"), true}, {QStringLiteral("personal"), true}, {QStringLiteral("treasury"), true}};
    return defaults;
}

bool Api::moduleOn(const QString &key)
{
    for (const auto &m : std::as_const(state().modules))
        if (m.first == key)
            return m.second;
    for (const auto &d : moduleDefaults())
        if (d.first == key)
            return d.second;
    return true;
}

void Api::loadModules()
{
    QSettings s;
    state().modules.clear();
    for (const auto &d : moduleDefaults()) {
        const QString pref = QStringLiteral("mod_") + d.first;
        state().modules.append({d.first, s.contains(pref) ? s.value(pref).toBool() : d.second});
    }
    Q_EMIT notifier()->modulesChanged();
}

void Api::setModule(const QString &key, bool on)
{
    bool found = false;
    for (auto &m : state().modules)
        if (m.first == key) {
            m.second = on;
            found = true;
        }
    if (!found)
        state().modules.append({key, on});
    writePref(QStringLiteral("mod_") + key, on);
    Q_EMIT notifier()->modulesChanged();
}
