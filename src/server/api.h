#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "errors.h"
#include "json_util.h"
#include "offline.h"

class QNetworkAccessManager;
class QNetworkReply;

// Tells listeners (the QML facade, the home frame) that the session, the
// chosen branch or the module switches changed, and the loaded pages that
// the server took a change.
class ApiSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void sessionChanged();
    void branchChanged();
    void modulesChanged();
    // A change of the request layer (POST, PUT, PATCH, DELETE) reached the
    // server and was taken (an answer of 200 to 299): what was read before
    // may no longer be so. A change kept for later, or refused, says nothing.
    void changeTaken(const QString &method, const QString &path);
};

// The one process-wide way to the server: the session, the chosen branch, the
// module switches, every request with its headers and time-out, the response
// cache and the offline queue (through Offline), sign-in and sign-out, and the
// gates that shape the interface. Only static members.
class Api
{
public:
    Api() = delete;

    // ---- requests through the offline layer
    static QCoro::Task<json::value> get(QString path);
    static QCoro::Task<json::value> post(QString path, json::object body);
    static QCoro::Task<json::value> put(QString path, json::object body);
    static QCoro::Task<json::value> patch(QString path, json::object body);
    static QCoro::Task<json::value> del(QString path);
    static QCoro::Task<json::value> requestApproval(qint64 contractId, std::optional<QString> note = std::nullopt);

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

    // ---- session
    static QCoro::Task<> login(QString email, QString password);
    static QCoro::Task<> logout();
    static void loadToken();
    static QCoro::Task<> refreshMe();
    static void saveUser(const json::object &user);
    static QCoro::Task<> sync();

    // ---- state
    static const std::optional<QString> &token();
    static const std::optional<json::object> &user();
    static std::optional<qint64> branchId();
    static void setBranchId(std::optional<qint64> id);
    static ApiSignals *notifier();

    // ---- gates (plain tests)
    static bool isOwner();
    static bool allBranches();
    static bool can(const QString &key);
    static bool moduleOn(const QString &key);
    static void loadModules();
    static void setModule(const QString &key, bool on);
    static const QList<QPair<QString, bool>> &moduleDefaults();

    // ---- for the program and its tests
    static QString baseUrl();
    static QNetworkAccessManager &network();
    // The quick check's own connections, so that it never waits behind the
    // requests whose silence it is asked about.
    static QNetworkAccessManager &checkNetwork();
    static std::chrono::milliseconds timeout();
    static void setTimeoutForTesting(std::chrono::milliseconds t);
    // The light check of whether the server answers at all (Offline's tries,
    // and the one a read starts when the server has been silent for
    // stallDelay) waits checkTimeout for its answer; so does sign-out while
    // the server is known to be unreachable. No stall delay: no such check.
    static std::chrono::milliseconds checkTimeout();
    static std::optional<std::chrono::milliseconds> stallDelay();
    static void setCheckTimesForTesting(
        std::optional<std::chrono::milliseconds> stall, std::chrono::milliseconds check);
    // The requests without a time-out end when less than minimumRateBytes
    // arrived (or left) over the last window.
    static std::chrono::milliseconds rateWindow();
    static void setRateWindowForTesting(std::chrono::milliseconds w);
    // Forgets everything held in memory (tests start each case clean).
    static void resetForTesting();

    static constexpr const char *deviceName = "Varnel Rorozuv Desktop";
    static const QString noConnectionMessage;
    static const QString tooLargeMessage;

    static constexpr qint64 maxAnswerBytes = qint64(64) << 20;    // any answer of the server
    static constexpr qint64 maxDocumentBytes = qint64(256) << 20; // a document of getBytes
    static constexpr qint64 minimumRateBytes = 1024;
    static constexpr qsizetype backgroundDecodeBytes = qsizetype(1) << 20; // larger answers decode off this thread
    static constexpr qsizetype maxErrorTextLength = 500;

private:
    friend class Offline;

    static QList<QPair<QByteArray, QByteArray>> headers(bool json = true);
    // idempotencyKey: sent as Idempotency-Key after the common headers (every
    // try of a change carries the key it got at its first try).
    static QCoro::Task<json::value> raw(QString method, QString path, std::optional<json::value> body = std::nullopt,
        std::optional<QString> idempotencyKey = std::nullopt);
    // raw() in two steps, so that the replay makes a change's request while
    // the database still removes the change before it: the request made
    // ready (the address, the headers as the session has them now, the body
    // as text), then sent. A request whose session token or branch changed
    // in between gets its headers anew before it leaves.
    struct Outgoing
    {
        QString method;
        QString path;
        QByteArray payload;
        std::optional<QString> idempotencyKey;
        QNetworkRequest request;
        // The session's token and branch that the headers were made with.
        std::optional<QString> token;
        std::optional<qint64> branchId;
    };
    static Outgoing prepare(
        QString method, QString path, const json::value *body, std::optional<QString> idempotencyKey = std::nullopt);
    static QCoro::Task<json::value> sendPrepared(Outgoing out);
    static QString err(int status, const QByteArray &body, const QByteArray &contentType);
    static QCoro::Task<json::value> write(QString method, QString path, std::optional<json::object> body);
    static QCoro::Task<json::value> offlineWrite(
        QString method, QString path, std::optional<json::object> body, QString idempotencyKey, Offline::Scope scope);
    static QCoro::Task<> optimisticInsert(QString path, json::object record, Offline::Scope scope);
    // A customer's record edited offline (PUT of /customers/<id>): what was
    // typed is put into the cached record of that path and into its row of
    // the cached list above it, so that both show it until the server's
    // answer replaces them.
    static QCoro::Task<> optimisticUpdate(QString path, json::object changed, Offline::Scope scope);
    // A customer's name as the server makes it: last, first and middle name.
    static QString customerName(const json::object &record);
    static bool isCustomerPath(const QString &path);
    static void persist(std::optional<QString> token, std::optional<json::object> user);
    static QCoro::Task<QString> hashCredentials(QString email, QString password);
    static QCoro::Task<> offlineLogin(QString email, QString password);
    // The quick check: GET /me with the session's headers, answered within
    // `bound`. True on any answer (an error status included), which marks the
    // server reachable; false when none came.
    static QCoro::Task<bool> reach(std::chrono::milliseconds bound);

    // Sends one request and awaits its end within its bounds: the whole time
    // when one is given, else the minimum rate; and the answer's size.
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        bool lengthChecked = false; // the body matched its Content-Length
    };
    struct Bounds
    {
        std::optional<std::chrono::milliseconds> total; // none: the minimum rate instead
        qint64 maxBytes = maxAnswerBytes;
        // A request of the offline layer: a silence of stallDelay() has the
        // server checked (Offline::serverSilent).
        bool watched = false;
        // Ends at once, as a request that did not reach the server, when the
        // server is marked unreachable meanwhile (a read, which the cache then
        // answers; sign-out, which goes on locally).
        bool released = false;
    };
    static QCoro::Task<Answer> send(QNetworkReply *reply, Bounds bounds);
    // The answer of a GET for getText(), shared by the reads of one address
    // asked for together; `cached` tells whether one of them cached its text.
    struct SharedAnswer
    {
        Answer answer;
        std::shared_ptr<bool> cached;
    };
    static QCoro::Task<SharedAnswer> sharedRead(QString path);
    static QNetworkRequest request(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers);
    static QString decodeText(const QByteArray &body, const QByteArray &contentType);
    // The answer's text parsed as JSON (none for an empty text); a large answer
    // is decoded on the thread pool so that the window keeps drawing.
    static QCoro::Task<json::value> decode(Answer a);
    // err() of a failed answer, off this thread when the answer is large.
    static QCoro::Task<QString> errorOf(Answer a);
    // The answer's text in UTF-8: the bytes themselves when they were sent so.
    static QByteArray utf8Text(QByteArray body, const QByteArray &contentType);
};
