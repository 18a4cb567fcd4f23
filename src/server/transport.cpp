#include "transport.h"
#include "api_log.h"
#include "async.h"
#include "background.h"
#include "installation.h"
#include "session.h"

#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <deque>

using namespace std::chrono_literals;

namespace {

struct Limits
{
    std::chrono::milliseconds timeout = 15s;
    std::chrono::milliseconds rateWindow = 30s;
    std::chrono::milliseconds checkTimeout = 3s;
    std::optional<std::chrono::milliseconds> stallDelay = 2s;
};

Limits &limits()
{
    static Limits l;
    return l;
}

Transport::Watch &watch()
{
    static Transport::Watch w;
    return w;
}

void toldAnswered()
{
    if (watch().answered)
        watch().answered();
}

// Tells the released requests still waiting that they end.
class Releaser : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

Releaser &releaser()
{
    static Releaser *r = new Releaser;
    return *r;
}

// Changes sent so far (every request but a read), so that a read asked for
// after a change never takes the answer of one that was on its way before.
quint64 &sentChangeCount()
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
    if (text.size() > Transport::maxErrorTextLength) {
        text.truncate(Transport::maxErrorTextLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// One value as text for an error message: a text as it is, anything else as JSON.
QString asText(const json::value &v) { return v.is_string() ? Json::str(v.get_string()) : Json::write(v); }

const QString cutShortMessage = answerCutShortMessage();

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

const QString Transport::tooLargeMessage = QStringLiteral("Serverin cavabı çox böyükdür");
const QString Transport::unreadableAnswerMessage = QStringLiteral("Serverin cavabı oxunmadı");

NetworkError Transport::notReached()
{
    return NetworkError(networkFailureMessage(QNetworkReply::UnknownNetworkError), false);
}

QString Transport::baseUrl() { return Installation::settings().apiBaseUrl; }

QNetworkAccessManager &Transport::network()
{
    static QNetworkAccessManager *nam = makeNetwork();
    return *nam;
}

QNetworkAccessManager &Transport::checkNetwork()
{
    static QNetworkAccessManager *nam = makeNetwork();
    return *nam;
}

std::chrono::milliseconds Transport::timeout() { return limits().timeout; }
void Transport::setTimeoutForTesting(std::chrono::milliseconds t) { limits().timeout = t; }
std::chrono::milliseconds Transport::checkTimeout() { return limits().checkTimeout; }
std::optional<std::chrono::milliseconds> Transport::stallDelay() { return limits().stallDelay; }
void Transport::setCheckTimesForTesting(std::optional<std::chrono::milliseconds> stall, std::chrono::milliseconds check)
{
    limits().stallDelay = stall;
    limits().checkTimeout = check;
}
std::chrono::milliseconds Transport::rateWindow() { return limits().rateWindow; }
void Transport::setRateWindowForTesting(std::chrono::milliseconds w) { limits().rateWindow = w; }
void Transport::resetForTesting() { limits() = Limits(); }

void Transport::setWatch(Watch w) { watch() = std::move(w); }

void Transport::releaseWaiting() { Q_EMIT releaser().released(); }

QList<QPair<QByteArray, QByteArray>> Transport::headers(bool json)
{
    QList<QPair<QByteArray, QByteArray>> h;
    h.append({QByteArray("Accept"), QByteArray("application/json")});
    if (json)
        h.append({QByteArray("Content-Type"), QByteArray("application/json")});
    if (const auto &token = Session::token())
        h.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
    if (const auto branch = Session::branchId())
        h.append({QByteArray("X-Branch-Id"), QByteArray::number(*branch)});
    return h;
}

QNetworkRequest Transport::request(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest req(QUrl(baseUrl() + path));
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second);
    return req;
}

QCoro::Task<Transport::Answer> Transport::send(QNetworkReply *reply, Bounds bounds)
{
    if (reply->operation() != QNetworkAccessManager::GetOperation
        && reply->operation() != QNetworkAccessManager::HeadOperation)
        ++sentChangeCount();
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

    // A watched request that meets a silent server has the server checked
    // (by the layer above); a released one ends as soon as it is released.
    QTimer stall;
    if (const auto delay = stallDelay(); bounds.watched && delay && watch().silent) {
        stall.setSingleShot(true);
        const quint64 sentAt = watch().answers ? watch().answers() : 0;
        QObject::connect(&stall, &QTimer::timeout, &guard, [sentAt] {
            if (watch().silent)
                watch().silent(sentAt);
        });
        stall.start(*delay);
    }
    if (bounds.released)
        QObject::connect(&releaser(), &Releaser::released, &guard, [&stop] { stop(Cut::Released); });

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
    if (a.status == 401)
        noteRejection(reply->request(), a);
    co_return a;
}

void Transport::noteRejection(const QNetworkRequest &sent, const Answer &a)
{
    // Only an answer to the token the session holds now (not one of a
    // request made before a new sign-in, nor a sign-in's own refusal), and
    // only the server's own (a JSON map; a proxy's page says nothing of it).
    const std::optional<QString> &token = Session::token();
    if (!token || sent.rawHeader("Authorization") != "Bearer " + token->toUtf8())
        return;
    bool fromServer = false;
    try {
        fromServer = Json::parse(decodeText(a.body, a.contentType)).is_object();
    } catch (...) {
    }
    if (fromServer)
        Session::markRejected(err(a.status, a.body, a.contentType));
}

QString Transport::decodeText(const QByteArray &body, const QByteArray &contentType)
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

QString Transport::err(int status, const QByteArray &body, const QByteArray &contentType)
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

QCoro::Task<json::value> Transport::decode(Answer a)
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

QCoro::Task<QString> Transport::errorOf(Answer a)
{
    const auto work = [a] { return err(a.status, a.body, a.contentType); };
    if (a.body.size() <= backgroundDecodeBytes)
        co_return work();
    auto reading = runInBackground(work);
    co_return co_await settle(reading);
}

QByteArray Transport::utf8Text(QByteArray body, const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    const bool bom = body.startsWith("\xEF\xBB\xBF");
    if (!bom && !type.contains("charset=") && type.startsWith("application/json"))
        return body;
    if (!bom && (type.contains("charset=utf-8") || type.contains("charset=\"utf-8\"")))
        return body;
    return decodeText(body, contentType).toUtf8();
}

Transport::Outgoing Transport::prepare(
    QString method, QString path, const json::value *body, std::optional<QString> idempotencyKey)
{
    Outgoing out;
    out.payload = body ? Json::writeUtf8(*body) : QByteArray();
    QList<QPair<QByteArray, QByteArray>> h = headers(true);
    if (idempotencyKey)
        h.append({QByteArray("Idempotency-Key"), idempotencyKey->toUtf8()});
    out.request = request(path, h);
    out.token = Session::token();
    out.branchId = Session::branchId();
    out.method = std::move(method);
    out.path = std::move(path);
    out.idempotencyKey = std::move(idempotencyKey);
    return out;
}

QCoro::Task<json::value> Transport::requestJson(
    QString method, QString path, std::optional<json::value> body, std::optional<QString> idempotencyKey)
{
    Outgoing out = prepare(std::move(method), std::move(path), body ? &*body : nullptr, std::move(idempotencyKey));
    auto sending = sendPrepared(std::move(out));
    co_return co_await sending;
}

QCoro::Task<json::value> Transport::sendPrepared(Outgoing out)
{
    if (out.token != Session::token() || out.branchId != Session::branchId()) {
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
    toldAnswered();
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

QCoro::Task<bool> Transport::reach(std::chrono::milliseconds bound)
{
    QNetworkReply *reply = checkNetwork().get(request(QStringLiteral("/me"), headers(true)));
    try {
        co_await send(reply, {bound});
    } catch (const NetworkError &e) {
        qCDebug(lcApi).noquote() << "the server did not answer the check:" << e.message();
        co_return false;
    }
    toldAnswered();
    co_return true;
}

QCoro::Task<Transport::SharedAnswer> Transport::sharedRead(QString path)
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
    const auto branch = Session::branchId();
    const QString key = req.url().toString() + QLatin1Char('\n') + Session::token().value_or(QString())
        + QLatin1Char('\n') + (branch ? QString::number(*branch) : QString());
    QFuture<Outcome<Answer>> answer;
    std::shared_ptr<bool> cached;
    if (auto it = underWay.constFind(key); it != underWay.cend() && it->changes == sentChangeCount()) {
        answer = it->answer;
        cached = it->cached;
    } else {
        auto promise = std::make_shared<QPromise<Outcome<Answer>>>();
        promise->start();
        answer = promise->future();
        cached = std::make_shared<bool>(false);
        underWay.insert(key, UnderWay {answer, sentChangeCount(), cached});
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

QCoro::Task<Transport::Answer> Transport::fetch(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes)
{
    // None of the layer's headers: no token, no branch, no content type.
    QNetworkReply *reply = network().get(QNetworkRequest(url));
    Answer a = co_await send(reply, {limit, maxBytes});
    co_return a;
}

#include "transport.moc"
