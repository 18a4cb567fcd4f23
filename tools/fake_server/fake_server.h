#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "json_util.h"

class QHttpServer;
class QHttpServerResponder;
class QTcpSocket;
class TrackingTcpServer;

// What the server received, as a test reads it back.
struct RecordedRequest
{
    QString method;
    QString path;                                 // decoded, without the query
    QList<QPair<QString, QString>> query;         // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;
    // A change whose Idempotency-Key had been answered with success before:
    // answered as the first time, not applied again (no route ran for it).
    bool repeated = false;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
    QString queryValue(const QString &key) const;
    json::value json() const; // the body parsed; null when empty or not JSON
};

// Holds back the answers given it until the test opens it: what a request
// still on its way stands for while the test does something else, however
// long that takes on a loaded machine.
class ReplyGate : public QObject
{
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    // The answers held go out now; later ones go at once.
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

// One scripted answer.
struct Reply
{
    enum class Kind { Answer, Hang, Drop, Stream };

    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // Content-Type defaults to application/json
    int delayMs = 0;
    Kind kind = Kind::Answer;

    // Kind::Stream: the answer is written by hand on the connection, in pieces,
    // so that it can do what a sound server never does. The body is `body`, or
    // when that is empty `fillBytes` bytes of 'x' made as they are sent.
    qint64 fillBytes = 0;
    qint64 pieceBytes = 64 * 1024;
    int pieceMs = 0;           // between pieces; 0 writes as fast as the client reads
    bool isChunked = false;    // framed as chunks instead of a Content-Length
    qint64 claimedLength = -1; // a Content-Length other than the real one; -2 for none
    bool isCut = false;        // a chunked stream that ends without its last chunk
    std::shared_ptr<ReplyGate> gate; // answered once it is open

    static Reply json(int status, const json::value &body);
    static Reply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    static Reply empty(int status = 204);
    static Reply hang(); // never answers (the client's time-out has to end it)
    static Reply drop(); // closes the connection without an answer
    // The body written in pieces of `piece` bytes, one every `everyMs`.
    static Reply stream(
        int status, QByteArray body, qint64 piece, int everyMs, QByteArray contentType = "application/json");
    // `bytes` bytes of 'x' (made while sending, never held whole).
    static Reply filler(int status, qint64 bytes, qint64 piece = 1 << 20, int everyMs = 0,
        QByteArray contentType = "application/octet-stream");
    Reply &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
    // Answered once the gate is open (and after the delay, if any).
    Reply &heldBy(std::shared_ptr<ReplyGate> g)
    {
        gate = std::move(g);
        return *this;
    }
    Reply &chunked()
    {
        isChunked = true;
        return *this;
    }
    // Promises `length` bytes; the connection closes after the body, however long.
    Reply &claimLength(qint64 length)
    {
        claimedLength = length;
        return *this;
    }
    // No Content-Length: the body ends where the connection closes.
    Reply &noLength()
    {
        claimedLength = -2;
        return *this;
    }
    Reply &cut()
    {
        isCut = true;
        return *this;
    }
};

using Handler = std::function<Reply(const RecordedRequest &)>;
// Something on the way between the client and the server (a gateway, a
// proxy): given a request and the server's answer, what the client gets
// instead, or nothing to let the answer through.
using Gateway = std::function<std::optional<Reply>(const RecordedRequest &, const Reply &)>;

// An HTTP server on 127.0.0.1 inside the test process, used by the tests and
// by the demo server. Routes are matched on method ("*" for any) and path
// (exact, or a pattern whose "*" segment matches one segment and whose
// trailing "**" matches the rest). A change (POST, PUT, PATCH, DELETE) that
// carries an Idempotency-Key already answered with a 2xx status is answered
// with that first answer at once and applied no second time; a key whose
// request failed may be tried again.
class FakeServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    bool start(quint16 port = 0);
    // Unreachable: stops listening and drops every open connection. Scripts stay.
    void stop();
    // Listens again on the port it had.
    bool restart();
    bool isListening() const;

    quint16 port() const { return m_port; }
    QString origin() const;  // http://127.0.0.1:<port>
    QString baseUrl() const; // origin + /api/v1

    void reply(const QString &method, const QString &path, const Reply &r);
    void reply(const QString &method, const QString &path, int status, const json::value &body);
    // Answers once, before any persistent reply of the same route.
    void replyOnce(const QString &method, const QString &path, const Reply &r);
    void handle(const QString &method, const QString &pattern, Handler h);
    // Answers requests that no route matches (default: 404 with a message).
    void setFallback(Handler h);
    // A gateway in front of the server: the server has answered (and kept
    // the key of a success) whatever the gateway then makes of its answer.
    // None (the default) lets every answer through.
    void setGateway(Gateway gateway) { m_gateway = std::move(gateway); }
    // Also forgets the idempotency keys answered so far, and the gateway.
    void clearRoutes();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    static bool matches(const QString &pattern, const QString &path);
    // The path of a test's mark (Waits::quiet): answered 204 at once,
    // neither recorded nor routed.
    static QString quietPath() { return QStringLiteral("/.test-quiet"); }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route
    {
        QString method;
        QString pattern;
        bool once = false;
        Handler handler;
    };

    void serve(RecordedRequest req, QHttpServerResponder &&responder);
    // The scripted answer as its kind, delay and gate say.
    void answer(std::shared_ptr<QHttpServerResponder> held, const Reply &r);
    void send(QHttpServerResponder &&responder, const Reply &r);
    void stream(std::shared_ptr<QHttpServerResponder> responder, const Reply &r);
    void dropAll();

    std::unique_ptr<QHttpServer> m_http;
    TrackingTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    Handler m_fallback;
    Gateway m_gateway;
    QList<RecordedRequest> m_requests;
    QHash<QByteArray, Reply> m_answeredKeys;
    std::vector<std::pair<std::shared_ptr<QHttpServerResponder>, QPointer<QTcpSocket>>> m_hanging;
};
