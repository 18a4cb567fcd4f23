#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "change_about.h"
#include "envelope.h"
#include "errors.h"
#include "json_util.h"

// Tells the loaded pages that the server took a change.
class ApiSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // A change of the request layer (POST, PUT, PATCH, DELETE) reached the
    // server and was taken (an answer of 200 to 299): what was read before
    // may no longer be so. A change kept for later, or refused, says nothing.
    void changeTaken(const QString &method, const QString &path);
    // A change kept in the offline queue changed what the cache shows (a
    // record made offline put into its cached list, a customer edited
    // offline): what was read from the cache before is no longer so.
    void cacheChanged(const QString &method, const QString &path);
};

// What became of a change: the server took it (its answer), or it was kept
// in the offline queue to be sent once the server answers again.
struct WriteResult
{
    // Kept in the queue, not taken by the server (yet).
    bool queued = false;
    // When queued: what the form shows of it ("Oflayn — internet gələndə
    // sinxron olunacaq", or that the answer did not read and the change is
    // kept); never the text that says the server took it.
    QString message;
    // The server's answer, read through Envelope. When queued: the record
    // made offline with its temporary id, as the server would answer it
    // (under `data`; a staff account as it is), for a customer, a contract or
    // a staff account; null for any other change.
    json::value answer;
};

// The requests of the screens, over the transport: reads answered from the
// response cache when the server cannot be reached, changes kept in the
// offline queue then, documents and attachments straight to the server, and
// sign-in (online, or offline on a computer signed in before) and sign-out.
// Only static members.
class Api
{
public:
    Api() = delete;

    // ---- reads and changes through the offline layer
    // A read: its answer (the payload under `data`, the figures beside it),
    // from the server or, while it cannot be reached, from the cache.
    static QCoro::Task<Payload> get(QString path);
    static QCoro::Task<WriteResult> post(QString path, json::object body);
    static QCoro::Task<WriteResult> put(QString path, json::object body);
    static QCoro::Task<WriteResult> patch(QString path, json::object body);
    static QCoro::Task<WriteResult> del(QString path);
    static QCoro::Task<WriteResult> requestApproval(qint64 contractId, std::optional<QString> note = std::nullopt);
    // The body of that request.
    static json::object approvalBody(qint64 contractId, std::optional<QString> note = std::nullopt);
    // A change (POST, PUT, PATCH or DELETE) with the idempotency key of its
    // first try (a new one when none is given), kept with it in the queue,
    // and what it is in words (its kind, title, amount, contract and
    // customer), kept with it too: what the cache shows of it while it waits
    // follows its kind. A change that names none (post(), put(), ...) is
    // named by its path, as rows of an earlier version are
    // (ChangeAbout::words).
    static QCoro::Task<WriteResult> write(QString method, QString path, std::optional<json::object> body,
        std::optional<QString> idempotencyKey = std::nullopt, std::optional<ChangeAbout> about = std::nullopt);

    // A read like get() whose answer its caller decodes itself (the long
    // lists, see ListLoad): the reader gets the answer's text in UTF-8 (an
    // empty answer as "null"), from the server or, when it cannot be reached,
    // from the cache. The reader throws only when the text is not JSON; a
    // text from the server that it accepted is then stored in the cache as
    // it was received; the task ends without waiting for that write (the
    // database does it before any later read of the cache).
    using TextReader = std::function<QCoro::Task<>(QByteArray utf8)>;
    static QCoro::Task<> getText(QString path, TextReader read);

    // ---- requests straight to the server (no cache, no queue, no time-out)
    static QCoro::Task<QByteArray> getBytes(QString path);
    static QCoro::Task<json::array> listAttachments(QString type, qint64 id);
    static QCoro::Task<> uploadAttachment(QString type, qint64 id, QByteArray bytes, QString fileName);
    static QCoro::Task<> deleteAttachment(qint64 id);

    // ---- sign-in and sign-out (sign_in.cpp)
    static QCoro::Task<> login(QString email, QString password);
    static QCoro::Task<> logout();
    static QCoro::Task<> refreshMe();
    // The sync button: the queue sent now, or the server tried at once.
    static QCoro::Task<> sync();

    static ApiSignals *notifier();

    // Forgets everything held in memory, the session's, the switches' and the
    // transport's limits included (tests start each case clean).
    static void resetForTesting();

    static constexpr const char *deviceName = "Varnel Rorozuv Desktop";
    static const QString noConnectionMessage;

private:
    static QCoro::Task<QString> hashCredentials(QString email, QString password);
    static QCoro::Task<> offlineLogin(QString email, QString password);
};
