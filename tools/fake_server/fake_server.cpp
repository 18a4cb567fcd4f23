/*
 * Turns each HTTP request into a RecordedRequest and answers it from a script. No route is
 * registered with QHttpServer, so its missing handler receives every request and passes it to
 * serve(), which picks a Reply by idempotency key, one-shot route, lasting route or fallback, in
 * that order. An optional gateway may then swap the Reply. answer() decides when and how a routed
 * Reply goes out: send() writes it through Qt's response class, while stream() writes raw bytes on
 * the socket. Waiting answers hold a shared responder and check their socket again before writing,
 * because stop() or the client may have ended the connection meanwhile.
 */
#include "fake_server.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

// A listening socket that remembers its connections, so that stop() can
// really make the server unreachable (kept-alive connections included).
class TrackingTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    // close() on a QTcpServer only ends listening, so established connections have to be aborted
    // one by one. Entries whose socket has been deleted read as null and are skipped.
    void dropConnections()
    {
        for (const QPointer<QTcpSocket> &s : std::as_const(m_sockets))
            if (s)
                s->abort();
        m_sockets.clear();
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        m_sockets.append(socket);
        // Overriding incomingConnection() replaces Qt's own queueing, so without this call the
        // HTTP server would never be handed the socket.
        addPendingConnection(socket);
    }

private:
    // QPointer, because a socket may be deleted elsewhere while its entry stays here until
    // dropConnections().
    QList<QPointer<QTcpSocket>> m_sockets;
};

// The first match wins when a header is repeated. A header sent with an empty value looks the same
// as an absent one here; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Unlike header names, keys are compared case-sensitively. For "a=1&a=2" the result is "1".
QString RecordedRequest::queryValue(const QString &key) const
{
    for (const auto &q : query)
        if (q.first == key)
            return q.second;
    return {};
}

json::value RecordedRequest::json() const
{
    if (body.isEmpty())
        return nullptr;
    try {
        return Json::parse(body);
    } catch (...) {
        // A body that is the literal JSON null gives the same result as one that does not parse;
        // look at body itself to tell them apart.
        return nullptr;
    }
}

// Sets no Content-Type, since send() falls back to application/json when the headers name none.
Reply Reply::json(int status, const json::value &body)
{
    Reply r;
    r.status = status;
    r.body = Json::writeUtf8(body);
    return r;
}

Reply Reply::raw(int status, QByteArray body, QByteArray contentType)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append({"Content-Type", std::move(contentType)});
    return r;
}

Reply Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::hang()
{
    Reply r;
    r.kind = Kind::Hang;
    return r;
}

Reply Reply::drop()
{
    Reply r;
    r.kind = Kind::Drop;
    return r;
}

Reply Reply::stream(int status, QByteArray body, qint64 piece, int everyMs, QByteArray contentType)
{
    Reply r = raw(status, std::move(body), std::move(contentType));
    r.kind = Kind::Stream;
    // A piece of 0 bytes would never advance the count of bytes sent, and the stream would not
    // end.
    r.pieceBytes = std::max<qint64>(1, piece);
    r.pieceMs = everyMs;
    return r;
}

// The empty body passed on is what makes stream() generate fillBytes bytes instead of copying a
// body.
Reply Reply::filler(int status, qint64 bytes, qint64 piece, int everyMs, QByteArray contentType)
{
    Reply r = stream(status, {}, piece, everyMs, std::move(contentType));
    r.fillBytes = bytes;
    return r;
}

FakeServer::FakeServer(QObject *parent) : QObject(parent), m_http(std::make_unique<QHttpServer>())
{
    m_fallback = [](const RecordedRequest &req) {
        json::object o;
        o["message"] = QStringLiteral("Not found: %1 %2").arg(req.method, req.path).toStdString();
        return Reply::json(404, o);
    };
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RecordedRequest req;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get:
            req.method = QStringLiteral("GET");
            break;
        case QHttpServerRequest::Method::Post:
            req.method = QStringLiteral("POST");
            break;
        case QHttpServerRequest::Method::Put:
            req.method = QStringLiteral("PUT");
            break;
        case QHttpServerRequest::Method::Patch:
            req.method = QStringLiteral("PATCH");
            break;
        case QHttpServerRequest::Method::Delete:
            req.method = QStringLiteral("DELETE");
            break;
        case QHttpServerRequest::Method::Head:
            req.method = QStringLiteral("HEAD");
            break;
        case QHttpServerRequest::Method::Options:
            req.method = QStringLiteral("OPTIONS");
            break;
        default:
            // Such a request can still be answered by a route whose method is "*", or by the
            // fallback.
            req.method = QStringLiteral("UNKNOWN");
            break;
        }
        // Decoding happens before matching, so an encoded slash separates segments: "/a%2Fb" is
        // matched as "/a/b".
        req.path = request.url().path(QUrl::FullyDecoded);
        req.query = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
        req.headers = request.headers();
        req.body = request.body();
        serve(std::move(req), std::move(responder));
    });
}

// Runs before the members are destroyed, while dropAll() can still reach the listening socket and
// the held responders.
FakeServer::~FakeServer() { dropAll(); }

// With port 0 the system picks a port at first, and it is read back from the socket. After stop(),
// port 0 means the earlier port: start(0) that got 40123 listens on 40123 again, so URLs built
// before stay valid. A call while already listening ignores its argument and returns true.
bool FakeServer::start(quint16 port)
{
    if (!m_tcp) {
        m_tcp = new TrackingTcpServer(this);
        if (!m_tcp->listen(QHostAddress::LocalHost, port))
            return false;
        m_http->bind(m_tcp);
    } else if (!m_tcp->isListening()) {
        if (!m_tcp->listen(QHostAddress::LocalHost, port ? port : m_port))
            return false;
    }
    m_port = m_tcp->serverPort();
    return true;
}

bool FakeServer::restart() { return start(m_port); }

bool FakeServer::isListening() const { return m_tcp && m_tcp->isListening(); }

void FakeServer::stop()
{
    // Listening ends first, so that no new connection is accepted while the open ones are dropped.
    if (m_tcp)
        m_tcp->close();
    dropAll();
}

void FakeServer::dropAll()
{
    // A hanging answer's connection may be gone already (the client gave up).
    for (auto &h : m_hanging)
        if (h.second)
            h.second->abort();
    m_hanging.clear();
    if (m_tcp)
        m_tcp->dropConnections();
}

QString FakeServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
QString FakeServer::baseUrl() const { return origin() + QStringLiteral("/api/v1"); }

void FakeServer::reply(const QString &method, const QString &path, const Reply &r)
{
    // A new persistent reply replaces the earlier one of the same route.
    std::erase_if(m_routes, [&](const Route &x) { return !x.once && x.method == method && x.pattern == path; });
    // The lambda holds its own copy of the reply, so later changes to the caller's object have no
    // effect. A gate is shared through its pointer, though, and opening it releases every answer
    // given from this route.
    m_routes.push_back({method, path, false, [r](const RecordedRequest &) { return r; }});
}

void FakeServer::reply(const QString &method, const QString &path, int status, const json::value &body)
{
    reply(method, path, Reply::json(status, body));
}

// Nothing is replaced here: calls for the same route queue up, and each is used for one request,
// in the order added.
void FakeServer::replyOnce(const QString &method, const QString &path, const Reply &r)
{
    m_routes.push_back({method, path, true, [r](const RecordedRequest &) { return r; }});
}

void FakeServer::handle(const QString &method, const QString &pattern, Handler h)
{
    std::erase_if(m_routes, [&](const Route &x) { return !x.once && x.method == method && x.pattern == pattern; });
    m_routes.push_back({method, pattern, false, std::move(h)});
}

// The handler must be callable, as serve() invokes it without a check.
void FakeServer::setFallback(Handler h) { m_fallback = std::move(h); }

// The fallback and the recorded requests are kept.
void FakeServer::clearRoutes()
{
    m_routes.clear();
    m_answeredKeys.clear();
    m_gateway = nullptr;
}

// An empty method or path matches everything. The path is compared exactly, without wildcards, and
// repeated changes are included.
QList<RecordedRequest> FakeServer::requests(const QString &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests)
        if ((method.isEmpty() || r.method == method) && (path.isEmpty() || r.path == path))
            out.append(r);
    return out;
}

bool FakeServer::matches(const QString &pattern, const QString &path)
{
    if (!pattern.contains(QLatin1Char('*')))
        return pattern == path;
    const QStringList p = pattern.split(QLatin1Char('/'));
    const QStringList s = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == QLatin1String("**"))
            return i == p.size() - 1 && s.size() > i;
        if (i >= s.size())
            return false;
        if (p[i] == QLatin1String("*")) {
            if (s[i].isEmpty())
                return false;
            continue;
        }
        if (p[i] != s[i])
            return false;
    }
    return p.size() == s.size();
}

void FakeServer::serve(RecordedRequest req, QHttpServerResponder &&responder)
{
    // A test's own mark that the server has read what came before it:
    // answered at once, and neither recorded nor routed.
    if (req.path == quietPath()) {
        send(std::move(responder), Reply::empty(204));
        return;
    }
    const bool change = req.method == QLatin1String("POST") || req.method == QLatin1String("PUT")
        || req.method == QLatin1String("PATCH") || req.method == QLatin1String("DELETE");
    const QByteArray key = change ? req.header("Idempotency-Key") : QByteArray();
    if (!key.isEmpty()) {
        // The lookup uses the key alone, so a reused key gets the first answer even with another
        // method or path.
        if (const auto first = m_answeredKeys.constFind(key); first != m_answeredKeys.constEnd()) {
            req.repeated = true;
            m_requests.append(req);
            Q_EMIT requestReceived(req);
            Reply again = first.value();
            again.delayMs = 0;
            again.gate.reset();
            if (m_gateway)
                if (std::optional<Reply> instead = m_gateway(req, again))
                    again = std::move(*instead);
            send(std::move(responder), again);
            return;
        }
    }
    // Recorded and announced before the routes are searched, so a directly connected slot can
    // still script the answer to this very request.
    m_requests.append(req);
    Q_EMIT requestReceived(req);

    // One-shot replies first, in the order scripted; then the newest route.
    Handler handler;
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        if (it->once && (it->method == req.method || it->method == QLatin1String("*"))
            && matches(it->pattern, req.path)) {
            // The handler is copied out before its route is erased. The copy also keeps it alive
            // if it changes the routes itself while running.
            handler = it->handler;
            m_routes.erase(it);
            break;
        }
    }
    if (!handler) {
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (!it->once && (it->method == req.method || it->method == QLatin1String("*"))
                && matches(it->pattern, req.path)) {
                handler = it->handler;
                break;
            }
        }
    }
    Reply r = handler ? handler(req) : m_fallback(req);
    // Stored before the gateway runs: if a 201 is turned into a 504 on the way, a retry with the
    // same key finds the 201 and applies nothing again. A 500, or a hang, drop or stream, is not
    // stored, so its retry is routed afresh.
    if (!key.isEmpty() && r.kind == Reply::Kind::Answer && r.status >= 200 && r.status <= 299)
        m_answeredKeys.insert(key, r);
    if (m_gateway)
        if (std::optional<Reply> instead = m_gateway(req, r))
            r = std::move(*instead);

    // The responder can only be moved, so it is put in a shared pointer that the delayed callbacks
    // can hold.
    answer(std::make_shared<QHttpServerResponder>(std::move(responder)), r);
}

// The gate is checked first, then the kind, then the delay. The delay thus counts from the opening
// of the gate, and applies only to Kind::Answer.
void FakeServer::answer(std::shared_ptr<QHttpServerResponder> held, const Reply &r)
{
    if (r.gate && !r.gate->isOpen()) {
        QPointer<QTcpSocket> socket = held->socket();
        std::shared_ptr<ReplyGate> gate = r.gate;
        connect(gate.get(), &ReplyGate::opened, this, [this, held, r, socket] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                return;
            Reply open = r;
            open.gate.reset();
            answer(held, open);
        }, Qt::SingleShotConnection);
        return;
    }
    if (r.kind == Reply::Kind::Hang) {
        m_hanging.emplace_back(held, QPointer<QTcpSocket>(held->socket()));
        return;
    }
    if (r.kind == Reply::Kind::Stream) {
        stream(held, r);
        return;
    }
    if (r.kind == Reply::Kind::Drop) {
        QTcpSocket *socket = held->socket();
        // Aborting waits for the next turn of the event loop, after the HTTP server's call into
        // the handler has returned. With the socket as context, nothing runs if it is deleted
        // first.
        QTimer::singleShot(0, socket, [socket, held] { socket->abort(); });
        return;
    }
    if (r.delayMs > 0) {
        QPointer<QTcpSocket> socket = held->socket();
        QTimer::singleShot(r.delayMs, this, [this, held, r, socket] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                send(std::move(*held), r);
        });
        return;
    }
    send(std::move(*held), r);
}

// Writes a Kind::Stream answer piece by piece. With no pause between pieces
// the next one goes out when the client has taken the last, so that a large
// body is never held whole in the socket's buffer.
void FakeServer::stream(std::shared_ptr<QHttpServerResponder> responder, const Reply &r)
{
    QPointer<QTcpSocket> socket = responder->socket();
    if (!socket)
        return;
    const qint64 total = r.body.isEmpty() ? r.fillBytes : r.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Scripted\r\n";
    QByteArray contentType = "application/json";
    for (const auto &h : r.headers) {
        if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = h.second;
        else
            head += h.first + ": " + h.second + "\r\n";
    }
    head += "Content-Type: " + contentType + "\r\n";
    // Chunked framing takes the place of a length. Otherwise -1 gives the real total, -2 leaves
    // the header out, and other values from 0 up are sent as they are: 500 claimed for a 100-byte
    // body leaves the client 400 bytes short at the close.
    if (r.isChunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (r.claimedLength != -2)
        head += "Content-Length: " + QByteArray::number(r.claimedLength >= 0 ? r.claimedLength : total) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // The responder is kept until the connection ends, as for a hanging answer.
    struct Progress
    {
        qint64 sent = 0;
        bool done = false;
        std::shared_ptr<QHttpServerResponder> responder;
    };
    // Shared, because the lambda below is copied into the connection and its state must last from
    // one piece to the next.
    auto progress = std::make_shared<Progress>();
    progress->responder = std::move(responder);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(socket, &QTcpSocket::disconnected, timer, [progress] { progress->responder.reset(); });
    const auto next = [socket, r, total, progress, timer] {
        if (!socket || progress->done || socket->state() != QAbstractSocket::ConnectedState)
            return;
        // With 1 MiB pieces, writing pauses while more than 4 MiB are buffered. The timer is not
        // restarted here; the bytesWritten connection below wakes it.
        if (r.pieceMs == 0 && socket->bytesToWrite() > 4 * r.pieceBytes)
            return; // the client has not taken the last pieces yet
        // Reached on the turn after the last piece, or on the first turn when the body is empty.
        if (progress->sent >= total) {
            progress->done = true;
            if (r.isChunked && !r.isCut)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost(); // after what is still buffered
            return;
        }
        // The last piece may be shorter: 10 bytes in pieces of 4 go out as 4, 4 and 2.
        const qint64 n = std::min(r.pieceBytes, total - progress->sent);
        QByteArray piece = r.body.isEmpty() ? QByteArray(n, 'x') : r.body.mid(progress->sent, n);
        // Chunk sizes are hexadecimal, so 65536 bytes are announced as "10000". The count of bytes
        // sent leaves this framing out.
        if (r.isChunked)
            piece = QByteArray::number(n, 16) + "\r\n" + piece + "\r\n";
        socket->write(piece);
        progress->sent += n;
        if (r.pieceMs > 0)
            timer->start(r.pieceMs);
        else
            timer->start(0);
    };
    QObject::connect(timer, &QTimer::timeout, socket, next);
    if (r.pieceMs == 0)
        QObject::connect(socket, &QTcpSocket::bytesWritten, timer, [timer] {
            if (!timer->isActive())
                timer->start(0);
        });
    timer->start(0);
}

// Looks only at status, headers and body; gate, kind and delay are dealt with before. If several
// Content-Type headers are given, the last one counts, as in stream().
void FakeServer::send(QHttpServerResponder &&responder, const Reply &r)
{
    QByteArray contentType = "application/json";
    for (const auto &h : r.headers)
        if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = h.second;
    QHttpServerResponse response(contentType, r.body, QHttpServerResponse::StatusCode(r.status));
    for (const auto &h : r.headers)
        if (h.first.compare("Content-Type", Qt::CaseInsensitive) != 0)
            response.addHeader(h.first, h.second);
    response.write(std::move(responder));
}
