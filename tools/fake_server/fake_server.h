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

// One scripted answer.
struct Reply
{
    enum class Kind { Answer, Hang, Drop };

    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // Content-Type defaults to application/json
    int delayMs = 0;
    Kind kind = Kind::Answer;

    static Reply json(int status, const json::value &body);
    static Reply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    static Reply empty(int status = 204);
    static Reply hang(); // never answers (the client's time-out has to end it)
    static Reply drop(); // closes the connection without an answer
    Reply &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};

using Handler = std::function<Reply(const RecordedRequest &)>;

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
    // Also forgets the idempotency keys answered so far.
    void clearRoutes();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    static bool matches(const QString &pattern, const QString &path);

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
    void send(QHttpServerResponder &&responder, const Reply &r);
    void dropAll();

    std::unique_ptr<QHttpServer> m_http;
    TrackingTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    QHash<QByteArray, Reply> m_answeredKeys;
    std::vector<std::pair<std::shared_ptr<QHttpServerResponder>, QPointer<QTcpSocket>>> m_hanging;
};
