#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "errors.h"
#include "json_util.h"

class QNetworkAccessManager;
class QNetworkReply;

// The one way to the server: its connections (no cookies, redirects only on
// the same origin, certificates checked), the headers every request carries
// (the session's token and branch), the bounds it is held to (its whole time
// or a minimum rate, the answer's size), the checks of what comes back (cut
// short, not JSON, an error status and its message) and the quick check of
// whether the server answers at all. It knows nothing of the response cache
// or the change queue: the layer above learns of the server's answers, and
// is asked about a silent server, through the watch. Only static members.
class Transport
{
public:
    Transport() = delete;

    // ---- the connections
    static QString baseUrl();
    static QNetworkAccessManager &network();
    // The quick check's own connections, so that it never waits behind the
    // requests whose silence it is asked about.
    static QNetworkAccessManager &checkNetwork();

    // Accept, the content type when `json`, the session's token and branch.
    static QList<QPair<QByteArray, QByteArray>> headers(bool json = true);
    // The request of a path below baseUrl() with these headers.
    static QNetworkRequest request(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers);

    // ---- one request within its bounds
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
        // A silence of stallDelay() has the server checked (the watch's silent).
        bool watched = false;
        // Ends at once, as a request that did not reach the server, when
        // releaseWaiting() is called meanwhile.
        bool released = false;
    };
    // Sends one request and awaits its end within its bounds: the whole time
    // when one is given, else the minimum rate; and the answer's size. Throws
    // NetworkError when it did not reach the server, was cut off or cut short;
    // any status is an answer.
    static QCoro::Task<Answer> send(QNetworkReply *reply, Bounds bounds);

    // ---- a request of the layer's own: sent, checked and decoded
    // A request made ready (the address, the headers as the session has them
    // now, the body as text), then sent; so that the replay makes a change's
    // request while the database still removes the change before it. A
    // request whose session token or branch changed in between gets its
    // headers anew before it leaves. idempotencyKey: sent as Idempotency-Key
    // after the common headers.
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
    // Sends it within timeout(), watched, a read also released. An answer of
    // any status is told to the watch (answered); one outside 200 to 299
    // throws ApiError with the server's message; the answer is decoded as JSON
    // (FormatError when it is not).
    static QCoro::Task<json::value> sendPrepared(Outgoing out);
    // prepare() and sendPrepared() in one: the request sent, its answer
    // decoded as JSON.
    static QCoro::Task<json::value> requestJson(QString method, QString path,
        std::optional<json::value> body = std::nullopt, std::optional<QString> idempotencyKey = std::nullopt);

    // The answer of a GET for a read whose caller decodes the text itself,
    // shared by the reads of one address, user and branch asked for together
    // while no change was sent; `cached` is the readers' own mark of whether
    // one of them kept its text.
    struct SharedAnswer
    {
        Answer answer;
        std::shared_ptr<bool> cached;
    };
    static QCoro::Task<SharedAnswer> sharedRead(QString path);

    // The quick check: GET /me with the session's headers, answered within
    // `bound`. True on any answer (an error status included), which is told
    // to the watch; false when none came.
    static QCoro::Task<bool> reach(std::chrono::milliseconds bound);

    // A GET of an address outside the server's (the update manifest): none of
    // the layer's headers, the whole request within `limit`, at most
    // `maxBytes`; the answer of any status as it came. Throws NetworkError like
    // send().
    static QCoro::Task<Answer> fetch(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes);

    // ---- reading an answer
    static QString decodeText(const QByteArray &body, const QByteArray &contentType);
    // The message of a failed answer: the first of its `errors`, else its
    // `message`, cut to maxErrorTextLength; "Xəta (status)" otherwise.
    static QString err(int status, const QByteArray &body, const QByteArray &contentType);
    // The answer's text parsed as JSON (none for an empty text); a large answer
    // is decoded on the thread pool so that the window keeps drawing.
    static QCoro::Task<json::value> decode(Answer a);
    // err() of a failed answer, off this thread when the answer is large.
    static QCoro::Task<QString> errorOf(Answer a);
    // The answer's text in UTF-8: the bytes themselves when they were sent so.
    static QByteArray utf8Text(QByteArray body, const QByteArray &contentType);

    // ---- what the layer above learns, and is asked
    struct Watch
    {
        // The server answered (sendPrepared(), reach()).
        std::function<void()> answered;
        // How many answers the layer above has seen: taken when a watched
        // request leaves, and handed to `silent` when it has had no answer
        // for stallDelay().
        std::function<quint64()> answers;
        std::function<void(quint64 answersWhenSent)> silent;
    };
    static void setWatch(Watch watch);
    // Ends at once every released request still waiting (the server counts
    // as unreachable: the layer above answers them otherwise).
    static void releaseWaiting();

    // ---- limits
    // 15 s for a request of the layer's own and sign-in.
    static std::chrono::milliseconds timeout();
    static void setTimeoutForTesting(std::chrono::milliseconds t);
    // The light check of whether the server answers at all waits
    // checkTimeout() for its answer; a watched request starts one when the
    // server has been silent for stallDelay(). No stall delay: no such check.
    static std::chrono::milliseconds checkTimeout();
    static std::optional<std::chrono::milliseconds> stallDelay();
    static void setCheckTimesForTesting(
        std::optional<std::chrono::milliseconds> stall, std::chrono::milliseconds check);
    // The requests without a time-out end when less than minimumRateBytes
    // arrived (or left) over the last window.
    static std::chrono::milliseconds rateWindow();
    static void setRateWindowForTesting(std::chrono::milliseconds w);
    // The limits as a fresh process has them.
    static void resetForTesting();

    static constexpr qint64 maxAnswerBytes = qint64(64) << 20;    // any answer of the server
    static constexpr qint64 maxDocumentBytes = qint64(256) << 20; // a document read whole
    static constexpr qint64 minimumRateBytes = 1024;
    static constexpr qsizetype backgroundDecodeBytes = qsizetype(1) << 20; // larger answers decode off this thread
    static constexpr qsizetype maxErrorTextLength = 500;

    static const QString tooLargeMessage;
    // An answer that is not the server's JSON (a network's sign-in page, a proxy's error page).
    static const QString unreadableAnswerMessage;
    // A request not sent because the server counts as unreachable.
    static NetworkError notReached();

private:
    // A 401 of the server to the session's token: the session is marked
    // rejected (Session::markRejected()).
    static void noteRejection(const QNetworkRequest &sent, const Answer &a);
};
