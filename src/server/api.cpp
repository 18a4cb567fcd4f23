#include "api.h"
#include "api_log.h"
#include "db.h"
#include "installation.h"
#include "offline.h"
#include "offline_log.h"
#include "async.h"
#include "background.h"
#include "password_verifier.h"
#include "secret_store.h"

#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QHash>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSettings>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <deque>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcApi, "varnel.api", QtWarningMsg)

namespace {

struct State
{
    std::optional<QString> token;
    std::optional<json::object> user;
    std::optional<qint64> branchId;
    QList<QPair<QString, bool>> modules; // only the switches read or set
    std::chrono::milliseconds timeout = 15s;
    std::chrono::milliseconds rateWindow = 30s;
    std::chrono::milliseconds checkTimeout = 3s;
    std::optional<std::chrono::milliseconds> stallDelay = 2s;
};

State &state()
{
    static State s;
    return s;
}

// Changes sent so far (every request but a read), so that a read asked for
// after a change never takes the answer of one that was on its way before.
quint64 &changesSent()
{
    static quint64 n = 0;
    return n;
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

bool hasStatus(QNetworkReply *reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }

// The HTTP client's own failure, as opposed to the errors that only restate
// an error status or a redirect that was not followed. A transport error
// after the status line (a body cut short, a broken chunked stream) is one.
bool transportFailed(QNetworkReply *reply)
{
    if (!hasStatus(reply))
        return true;
    const QNetworkReply::NetworkError e = reply->error();
    if (e == QNetworkReply::NoError || e == QNetworkReply::InsecureRedirectError
        || e == QNetworkReply::TooManyRedirectsError)
        return false;
    // The network layer's and the proxy's errors, and a broken protocol;
    // the others (content, operation, server) name the status.
    const int code = int(e);
    return (code >= 1 && code <= 199) || e == QNetworkReply::ProtocolFailure;
}

// An error text taken from an answer is cut to a length a message can show.
QString cutErrorText(QString text)
{
    if (text.size() > Api::maxErrorTextLength) {
        text.truncate(Api::maxErrorTextLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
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
const QString Api::tooLargeMessage = QStringLiteral("Serverin cavabı çox böyükdür");

namespace {
const QString cutShortMessage = answerCutShortMessage();
// An answer that is not the server's JSON (a network's sign-in page, a proxy's error page).
const QString unreadableAnswerMessage = QStringLiteral("Serverin cavabı oxunmadı");
}

// ---------------------------------------------------------------- plumbing

namespace {
// A read not sent because the server counts as unreachable.
NetworkError notReached() { return NetworkError(networkFailureMessage(QNetworkReply::UnknownNetworkError), false); }
} // namespace

QString Api::baseUrl() { return Installation::settings().apiBaseUrl; }

namespace {
QNetworkAccessManager *makeNetwork()
{
    auto *n = new QNetworkAccessManager;
    n->setCookieJar(new NoCookies(n));
    // Redirects stay on the server they started from, so the token never
    // travels to another host; certificate errors are never ignored.
    n->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return n;
}
} // namespace

QNetworkAccessManager &Api::network()
{
    static QNetworkAccessManager *nam = makeNetwork();
    return *nam;
}

QNetworkAccessManager &Api::checkNetwork()
{
    static QNetworkAccessManager *nam = makeNetwork();
    return *nam;
}

std::chrono::milliseconds Api::timeout() { return state().timeout; }
void Api::setTimeoutForTesting(std::chrono::milliseconds t) { state().timeout = t; }
std::chrono::milliseconds Api::checkTimeout() { return state().checkTimeout; }
std::optional<std::chrono::milliseconds> Api::stallDelay() { return state().stallDelay; }
void Api::setCheckTimesForTesting(std::optional<std::chrono::milliseconds> stall, std::chrono::milliseconds check)
{
    state().stallDelay = stall;
    state().checkTimeout = check;
}
std::chrono::milliseconds Api::rateWindow() { return state().rateWindow; }
void Api::setRateWindowForTesting(std::chrono::milliseconds w) { state().rateWindow = w; }

void Api::resetForTesting()
{
    State &s = state();
    s.token.reset();
    s.user.reset();
    s.branchId.reset();
    s.modules.clear();
    s.timeout = 15s;
    s.rateWindow = 30s;
    s.checkTimeout = 3s;
    s.stallDelay = 2s;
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

QCoro::Task<Api::Answer> Api::send(QNetworkReply *reply, Bounds bounds)
{
    if (reply->operation() != QNetworkAccessManager::GetOperation
        && reply->operation() != QNetworkAccessManager::HeadOperation)
        ++changesSent();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    enum class Cut { None, TimedOut, TooLarge, TooSlow, Released };
    Cut cut = Cut::None;
    Answer a;
    qint64 sent = 0;
    qint64 received = 0;
    // Every connection below ends with this frame. A cut is carried out from
    // the event loop, never inside one of the reply's own signals.
    QObject guard;
    const auto stop = [&cut, reply](Cut why) {
        if (cut != Cut::None)
            return;
        cut = why;
        QMetaObject::invokeMethod(
            reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    };

    // The size: refused by its Content-Length before any of it is read, else
    // counted as it arrives.
    // Each piece goes straight into the body and leaves the reply's buffer,
    // so that the answer is never held twice.
    const auto take = [&] {
        constexpr qint64 piece = 256 * 1024;
        while (cut == Cut::None) {
            const qint64 n = std::min(reply->bytesAvailable(), piece);
            if (n <= 0)
                break;
            if (a.body.size() + n > bounds.maxBytes) {
                stop(Cut::TooLarge);
                break;
            }
            const qsizetype at = a.body.size();
            a.body.resize(at + qsizetype(n));
            const qint64 got = reply->read(a.body.data() + at, n);
            a.body.resize(at + qsizetype(std::max<qint64>(got, 0)));
            if (got <= 0)
                break;
        }
        received = std::max(received, qint64(a.body.size()));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &guard, [&] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > bounds.maxBytes)
            stop(Cut::TooLarge);
        else if (ok && length > 0 && a.body.isEmpty())
            a.body.reserve(length);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &guard, take);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &guard,
        [&received](qint64 bytes, qint64) { received = std::max(received, bytes); });
    QObject::connect(
        reply, &QNetworkReply::uploadProgress, &guard, [&sent](qint64 bytes, qint64) { sent = std::max(sent, bytes); });

    // The time: the whole request within its limit, or, for the requests
    // without one, at least minimumRateBytes moving (either way) over the
    // last window, so that a large document still comes on a slow line while
    // a server that drips a byte now and then is cut off.
    QTimer whole;
    QTimer rate;
    QElapsedTimer clock;
    std::deque<std::pair<qint64, qint64>> samples; // (ms since the start, bytes moved)
    if (bounds.total) {
        whole.setSingleShot(true);
        QObject::connect(&whole, &QTimer::timeout, &guard, [&stop] { stop(Cut::TimedOut); });
        whole.start(*bounds.total);
    } else {
        const qint64 window = rateWindow().count();
        clock.start();
        samples.emplace_back(0, 0);
        QObject::connect(&rate, &QTimer::timeout, &guard, [&, window] {
            const qint64 now = clock.elapsed();
            const qint64 moved = sent + received;
            samples.emplace_back(now, moved);
            while (samples.size() > 1 && samples[1].first <= now - window)
                samples.pop_front();
            if (samples.front().first <= now - window && moved - samples.front().second < minimumRateBytes)
                stop(Cut::TooSlow);
        });
        rate.start(int(std::max<qint64>(window / 10, 10)));
    }

    // A request of the offline layer that meets a silent server has the
    // server checked; a read ends as soon as the server counts as unreachable.
    QTimer stall;
    if (const auto delay = stallDelay(); bounds.watched && delay) {
        stall.setSingleShot(true);
        const quint64 sentAt = Offline::answerCount();
        QObject::connect(&stall, &QTimer::timeout, &guard, [sentAt] { Offline::serverSilent(sentAt); });
        stall.start(*delay);
    }
    if (bounds.released)
        QObject::connect(Offline::instance(), &Offline::onlineChanged, &guard, [&stop](bool online) {
            if (!online)
                stop(Cut::Released);
        });

    if (!reply->isFinished())
        co_await reply;
    whole.stop();
    rate.stop();
    stall.stop();
    take(); // what arrived with the end
    switch (cut) {
    case Cut::TimedOut:
        throw NetworkError(timedOutMessage(*bounds.total), true);
    case Cut::TooLarge:
        throw NetworkError(tooLargeMessage, false);
    case Cut::TooSlow:
        throw NetworkError(tooSlowMessage(), false);
    case Cut::Released:
        throw NetworkError(networkFailureMessage(QNetworkReply::UnknownNetworkError), false);
    case Cut::None:
        break;
    }
    if (transportFailed(reply))
        throw NetworkError(hasStatus(reply) ? cutShortMessage : networkFailureMessage(reply->error()), false);
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The HTTP client may take a connection closed inside a body as the
    // body's end, so a stated length is checked here. (A decompressed body
    // has lost its Content-Length; 204 and 304 carry no body.)
    const QByteArray declared = reply->rawHeader("Content-Length");
    if (!declared.isEmpty() && reply->rawHeader("Content-Encoding").isEmpty() && a.status != 204 && a.status != 304) {
        bool ok = false;
        if (declared.trimmed().toLongLong(&ok) != a.body.size() || !ok)
            throw NetworkError(cutShortMessage, false);
        a.lengthChecked = true;
    }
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
            return cutErrorText(asText(first.get_array().front()));
        }
        if (first.is_string())
            return cutErrorText(Json::str(first.get_string()));
        return fallback;
    }
    if (const json::value *m = o.if_contains("message"); m && m->is_string())
        return cutErrorText(Json::str(m->get_string()));
    return fallback;
}

QCoro::Task<json::value> Api::decode(Answer a)
{
    const auto work = [a] {
        // UTF-8 as it came (the usual case) is parsed where it lies, without
        // a wide copy of the text and a second narrow one.
        const QByteArray text = utf8Text(a.body, a.contentType);
        if (text.isEmpty())
            return json::value();
        try {
            return Json::parse(text);
        } catch (const FormatError &e) {
            // Without a length to check, text that breaks off inside a value
            // is an answer cut short on its way (a chunked stream without its
            // end, a closed connection), not a server's wrong JSON.
            if (e.incomplete() && !a.lengthChecked)
                throw NetworkError(cutShortMessage, false);
            throw;
        }
    };
    if (a.body.size() <= backgroundDecodeBytes)
        co_return work();
    // Handed over behind a pointer: the future's result is copied out, and a
    // copy of a large tree would take this thread as long as the parse.
    auto decoding = runInBackground([work] { return std::make_shared<json::value>(work()); });
    const std::shared_ptr<json::value> decoded = co_await settle(decoding);
    co_return std::move(*decoded);
}

QCoro::Task<QString> Api::errorOf(Answer a)
{
    const auto work = [a] { return err(a.status, a.body, a.contentType); };
    if (a.body.size() <= backgroundDecodeBytes)
        co_return work();
    auto reading = runInBackground(work);
    co_return co_await settle(reading);
}

Api::Outgoing Api::prepare(QString method, QString path, const json::value *body, std::optional<QString> idempotencyKey)
{
    Outgoing out;
    out.payload = body ? Json::writeUtf8(*body) : QByteArray();
    QList<QPair<QByteArray, QByteArray>> h = headers(true);
    if (idempotencyKey)
        h.append({QByteArray("Idempotency-Key"), idempotencyKey->toUtf8()});
    out.request = request(path, h);
    out.token = state().token;
    out.branchId = state().branchId;
    out.method = std::move(method);
    out.path = std::move(path);
    out.idempotencyKey = std::move(idempotencyKey);
    return out;
}

QCoro::Task<json::value> Api::raw(
    QString method, QString path, std::optional<json::value> body, std::optional<QString> idempotencyKey)
{
    Outgoing out = prepare(std::move(method), std::move(path), body ? &*body : nullptr, std::move(idempotencyKey));
    auto sending = sendPrepared(std::move(out));
    co_return co_await sending;
}

QCoro::Task<json::value> Api::sendPrepared(Outgoing out)
{
    if (out.token != state().token || out.branchId != state().branchId) {
        QList<QPair<QByteArray, QByteArray>> h = headers(true);
        if (out.idempotencyKey)
            h.append({QByteArray("Idempotency-Key"), out.idempotencyKey->toUtf8()});
        out.request = request(out.path, h);
    }
    const QString &method = out.method;
    const QNetworkRequest &req = out.request;
    const QByteArray &payload = out.payload;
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

    const bool read = reply->operation() == QNetworkAccessManager::GetOperation;
    const Answer a = co_await send(reply, {timeout(), maxAnswerBytes, true, read});
    Offline::mark(true);
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await errorOf(a);
        // The server's own answer is a JSON map; a page of something else on
        // the way (a network's sign-in page, a proxy) is not.
        bool fromServer = false;
        try {
            fromServer = Json::parse(decodeText(a.body, a.contentType)).is_object();
        } catch (...) {
        }
        throw ApiError(message, a.status, fromServer);
    }
    co_return co_await decode(a);
}

QCoro::Task<bool> Api::reach(std::chrono::milliseconds bound)
{
    QNetworkReply *reply = checkNetwork().get(request(QStringLiteral("/me"), headers(true)));
    try {
        co_await send(reply, {bound});
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "the server did not answer the check:" << e.message();
        co_return false;
    }
    Offline::mark(true);
    co_return true;
}

// ---------------------------------------------------------------- reads and changes

QCoro::Task<json::value> Api::get(QString path)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    std::exception_ptr failure;
    if (Offline::online()) {
        try {
            json::value v = co_await raw(QStringLiteral("GET"), path);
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
        failure = std::make_exception_ptr(notReached());
    }
    std::optional<json::value> cached = co_await Offline::readCache(path, scope);
    if (cached)
        co_return std::move(*cached);
    std::rethrow_exception(failure);
}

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

QCoro::Task<Api::SharedAnswer> Api::sharedRead(QString path)
{
    // Pages that load together ask for the same long list (the contract list,
    // the dashboard and the finance panel): one transfer serves every read of
    // the same address, user and branch asked for while it is on its way and
    // no change was sent since it started, and its text is cached once.
    struct UnderWay
    {
        QFuture<Outcome<Answer>> answer;
        quint64 changes;
        std::shared_ptr<bool> cached;
    };
    static QHash<QString, UnderWay> underWay;
    const QNetworkRequest req = request(path, headers(true));
    const QString key = req.url().toString() + QLatin1Char('\n') + state().token.value_or(QString())
        + QLatin1Char('\n') + (state().branchId ? QString::number(*state().branchId) : QString());
    QFuture<Outcome<Answer>> answer;
    std::shared_ptr<bool> cached;
    if (auto it = underWay.constFind(key); it != underWay.cend() && it->changes == changesSent()) {
        answer = it->answer;
        cached = it->cached;
    } else {
        auto promise = std::make_shared<QPromise<Outcome<Answer>>>();
        promise->start();
        answer = promise->future();
        cached = std::make_shared<bool>(false);
        underWay.insert(key, UnderWay {answer, changesSent(), cached});
        QNetworkReply *reply = network().get(req);
        // The transfer waits while this much is waiting to be taken over.
        reply->setReadBufferSize(512 * 1024);
        fireAndForget([](QNetworkReply *reply, std::shared_ptr<QPromise<Outcome<Answer>>> promise, QString key,
                          std::shared_ptr<bool> cached) -> QCoro::Task<> {
            Outcome<Answer> out;
            try {
                out.value = co_await send(reply, {timeout(), maxAnswerBytes, true, true});
            } catch (...) {
                out.error = std::current_exception();
            }
            if (auto it = underWay.find(key); it != underWay.end() && it->cached == cached)
                underWay.erase(it);
            promise->addResult(std::move(out));
            promise->finish();
        }(reply, promise, key, cached));
    }
    Outcome<Answer> out = co_await answer;
    if (out.error)
        std::rethrow_exception(out.error);
    co_return SharedAnswer {std::move(*out.value), std::move(cached)};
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
            throw notReached();
        // send() takes the answer over piece by piece as it arrives, so the
        // text is never held twice.
        SharedAnswer shared = co_await sharedRead(path);
        cachedOnce = std::move(shared.cached);
        Answer &a = shared.answer;
        lengthChecked = a.lengthChecked;
        Offline::mark(true);
        if (a.status < 200 || a.status > 299) {
            const QString message = co_await errorOf(a);
            throw ApiError(message, a.status);
        }
        text = utf8Text(std::move(a.body), a.contentType);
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
        failure = std::make_exception_ptr(NetworkError(cutShortMessage, false));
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
        json::value answer = co_await raw(method, path, b, key);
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
            = (unreadableAnswerMessage + QStringLiteral(" — dəyişiklik saxlanıldı, yenidən göndəriləcək")).toStdString();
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
    QNetworkReply *reply = network().get(request(path, headers(false)));
    const Answer a = co_await send(reply, {std::nullopt, maxDocumentBytes});
    if (a.status != 200) {
        const QString message = co_await errorOf(a);
        throw ApiError(message, a.status);
    }
    co_return a.body;
}

QCoro::Task<json::array> Api::listAttachments(QString type, qint64 id)
{
    const QString path = QStringLiteral("/attachments?type=") + QString::fromLatin1(QUrl::toPercentEncoding(type))
        + QStringLiteral("&id=") + QString::number(id);
    QNetworkReply *reply = network().get(request(path, headers(false)));
    const Answer a = co_await send(reply, {std::nullopt});
    if (a.status != 200) {
        const QString message = co_await errorOf(a);
        throw ApiError(message, a.status);
    }
    const json::value v = co_await decode(a);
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
    const Answer a = co_await send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await errorOf(a);
        throw ApiError(message, a.status);
    }
}

QCoro::Task<> Api::deleteAttachment(qint64 id)
{
    QNetworkReply *reply
        = network().deleteResource(request(QStringLiteral("/attachments/") + QString::number(id), headers(true)));
    const Answer a = co_await send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await errorOf(a);
        throw ApiError(message, a.status);
    }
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
            qCDebug(lcApi).noquote() << "the stored user could not be read:" << currentErrorText();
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
    json::value v;
    bool unreadable = false;
    try {
        a = co_await send(network().post(req, Json::writeUtf8(body)), {timeout()});
        if (a.status == 200)
            v = co_await decode(a);
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "sign-in did not reach the server, trying the offline sign-in:" << e.message();
        unreachable = true;
    } catch (const FormatError &) {
        unreadable = true;
    }
    if (unreadable)
        throw AppError(unreadableAnswerMessage + QStringLiteral(": giriş alınmadı. Serverin ünvanını yoxlayın "
                                                                "və ya bir azdan yenidən cəhd edin."));
    if (unreachable) {
        co_await offlineLogin(email, password);
        co_return;
    }
    if (a.status != 200) {
        const QString message = co_await errorOf(a);
        throw ApiError(message, a.status);
    }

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
    persist(Json::text(*row, "token"), user.get_object());
    setBranchId(std::nullopt);
    co_await Offline::followSession();
}

QCoro::Task<> Api::logout()
{
    // Sign-out never hangs on the server: after the limit, or once the server
    // counts as unreachable, it goes on locally; while it is known to be
    // unreachable the limit is the quick check's.
    const std::chrono::milliseconds limit = Offline::online() ? timeout() : checkTimeout();
    QNetworkReply *reply = network().post(request(QStringLiteral("/logout"), headers(true)), QByteArray());
    try {
        co_await send(reply, {limit, maxAnswerBytes, true, true});
    } catch (...) {
        qCDebug(lcApi).noquote() << "sign-out was not confirmed by the server:" << currentErrorText();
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
