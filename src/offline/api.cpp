// The requests of the screens: reads and changes through the offline layer,
// documents and attachments straight to the server.
#include "api.h"
#include "api_log.h"
#include "async.h"
#include "cache_note.h"
#include "db.h"
#include "idempotency_key.h"
#include "offline.h"
#include "offline_log.h"
#include "permissions.h"
#include "provisional.h"
#include "session.h"
#include "transport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString queuedMessage = QStringLiteral("Oflayn — internet gələndə sinxron olunacaq");

// Keeps a change that could not be sent in the offline queue, with the key
// of its first try, as the change of whoever the scope names; and what the
// cache shows of it. Throws LocalError when it cannot be kept.
QCoro::Task<WriteResult> keep(QString method, QString path, std::optional<json::object> body, QString idempotencyKey,
    std::optional<ChangeAbout> about, Offline::Scope scope)
{
    // Without a database there is nowhere to keep the change: say so rather
    // than pretend it will be sent later.
    if (!Db::isOpen())
        throw LocalError(QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanıla bilmədi: "
                                        "lokal verilənlər bazası açılmayıb."));

    WriteResult result {true, queuedMessage, nullptr};
    QueuedChange change;
    change.method = method;
    change.path = path;
    if (body)
        change.body = *body;
    // What it does that the cache shows: as it says, or, when it names no
    // words, as its path says.
    const ChangeAbout what
        = about ? *about : ChangeAbout::words(method, path, body ? json::value(*body) : json::value());
    if (about)
        change.about = about->toJson();
    std::optional<json::object> provisional;
    if (what.makesRecord()) {
        change.tmp = Offline::newTmpId();
        provisional = Provisional::record(what.kind, body ? *body : json::object(), *change.tmp);
        result.answer = Provisional::answerOf(what.kind, *provisional);
    }
    // Sent later only with the token of the user who made it.
    if (!scope.user.isEmpty())
        change.owner = scope.user;
    change.idempotencyKey = idempotencyKey;
    // Kept first: what is shown of the change follows only once it is kept.
    std::optional<QString> notKept;
    try {
        co_await Offline::enqueue(std::move(change));
    } catch (const DbError &e) {
        notKept = e.words();
    }
    if (notKept)
        throw LocalError(QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanılmadı: %1.").arg(*notKept));
    bool shown = false;
    if (provisional) {
        co_await Provisional::insert(path, std::move(*provisional), scope);
        shown = true;
    } else if (body && what.kind == ChangeAbout::Kind::CustomerEdit) {
        co_await Provisional::update(path, *body, scope);
        shown = true;
    }
    if (shown)
        Q_EMIT Api::notifier()->cacheChanged(method, path);
    co_return result;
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

QCoro::Task<Payload> Api::get(QString path)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    // The load that asks, told when the cache answers.
    const std::shared_ptr<CacheNote> note = CacheNote::current();
    std::exception_ptr failure;
    if (Offline::online()) {
        try {
            json::value v = co_await Transport::requestJson(QStringLiteral("GET"), path);
            co_await Offline::cache(path, v, scope);
            co_return Payload(std::move(v));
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
    if (cached) {
        if (note) {
            const std::optional<QDateTime> storedAt = co_await Offline::cachedAt(path, scope);
            note->mark(storedAt);
        }
        co_return Payload(std::move(*cached));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> Api::getText(QString path, TextReader read)
{
    // The answer belongs to the user and branch that the request is sent for.
    const Offline::Scope scope = Offline::scope();
    const std::shared_ptr<CacheNote> note = CacheNote::current();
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
                fireAndForget(Offline::cacheText(path, std::move(text), scope), lcOffline());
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
    if (note) {
        const std::optional<QDateTime> storedAt = co_await Offline::cachedAt(path, scope);
        note->mark(storedAt);
    }
}

QCoro::Task<WriteResult> Api::write(QString method, QString path, std::optional<json::object> body,
    std::optional<QString> idempotencyKey, std::optional<ChangeAbout> about)
{
    // One key for every try of this change, now and from the queue, so that
    // the server applies it once however often it arrives.
    const QString key = idempotencyKey && !idempotencyKey->isEmpty() ? *idempotencyKey : IdempotencyKey::fresh();
    const Offline::Scope scope = Offline::scope();
    // A change for a record made offline (a deposit for a customer made on
    // "Yeni müştəri", say) names him by his temporary id: once the replay
    // has sent him, by the server's id; until then it waits in the queue
    // behind his creation, which the replay sends first.
    if (const auto learned = Offline::learnedIds(); !learned.isEmpty()) {
        path = Offline::rewritePath(path, learned);
        if (body)
            body = Offline::rewriteBody(*body, learned).as_object();
    }
    std::optional<json::value> named;
    if (body)
        named = json::value(*body);
    if (Offline::namesTmpId(path, named ? &*named : nullptr)) {
        const bool online = Offline::online();
        WriteResult kept = co_await keep(method, path, body, key, about, scope);
        if (online) {
            kept.message = QStringLiteral("Oflayn yaradılmış qeyd hələ serverə göndərilməyib — "
                                          "bu əməliyyat ondan sonra göndəriləcək");
            Offline::replayIfPending();
        }
        co_return kept;
    }
    if (!Offline::online()) {
        // Known to be unreachable: kept at once rather than after the
        // server's time-out. Offline's own check of the server (or the sync
        // button's) finds it again, and the queue goes then.
        co_return co_await keep(method, path, body, key, about, scope);
    }
    bool unreadable = false;
    try {
        std::optional<json::value> b;
        if (body)
            b = json::value(*body);
        json::value answer = co_await Transport::requestJson(method, path, b, key);
        Q_EMIT notifier()->changeTaken(method, path);
        co_return WriteResult {false, QString(), std::move(answer)};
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
    WriteResult result = co_await keep(method, path, body, key, about, scope);
    if (unreadable)
        result.message
            = Transport::unreadableAnswerMessage + QStringLiteral(" — dəyişiklik saxlanıldı, yenidən göndəriləcək");
    co_return result;
}

QCoro::Task<WriteResult> Api::post(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("POST"), path, std::move(body));
}

QCoro::Task<WriteResult> Api::put(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("PUT"), path, std::move(body));
}

QCoro::Task<WriteResult> Api::patch(QString path, json::object body)
{
    co_return co_await write(QStringLiteral("PATCH"), path, std::move(body));
}

QCoro::Task<WriteResult> Api::del(QString path)
{
    co_return co_await write(QStringLiteral("DELETE"), path, std::nullopt);
}

json::object Api::approvalBody(qint64 contractId, std::optional<QString> note)
{
    json::object body;
    body["contract_id"] = contractId;
    if (note)
        body["note"] = note->toStdString();
    return body;
}

QCoro::Task<WriteResult> Api::requestApproval(qint64 contractId, std::optional<QString> note)
{
    co_return co_await post(QStringLiteral("/approvals"), approvalBody(contractId, std::move(note)));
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
    if (const json::array *list = Envelope::list(v))
        co_return *list;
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

    QNetworkReply *reply = Transport::network().post(
        Transport::request(QStringLiteral("/attachments"), Transport::headers(false)), multi);
    multi->setParent(reply);
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
}

QCoro::Task<> Api::deleteAttachment(qint64 id)
{
    QNetworkReply *reply = Transport::network().deleteResource(
        Transport::request(QStringLiteral("/attachments/") + QString::number(id), Transport::headers(true)));
    const Transport::Answer a = co_await Transport::send(reply, {std::nullopt});
    if (a.status < 200 || a.status > 299) {
        const QString message = co_await Transport::errorOf(a);
        throw ApiError(message, a.status);
    }
}

// ---------------------------------------------------------------- session
