// The test harness itself: the fake server's scripting and the QML loader,
// and the settings of the installation.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QtTest>

#include "fake_server.h"
#include "installation.h"
#include "qml_harness.h"
#include "test_env.h"

namespace {

// Snapshot of a finished reply, so the checks can run after the reply object is released. A
// request that got no HTTP response leaves status at 0, because the missing attribute converts to
// 0; error then tells what happened.
struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// Sends one request and blocks in a local event loop until the reply is finished, so the tests
// read top to bottom. The transfer timeout bounds the wait: when it runs out the reply is aborted,
// which also emits finished and ends the loop.
Answer send(QNetworkAccessManager &nam, const QString &method, const QString &url, const QByteArray &body = {},
    int timeoutMs = 5000)
{
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("X-Branch-Id", "7");
    req.setTransferTimeout(timeoutMs);
    // The verb goes out as given, so one helper serves GET, POST and DELETE alike. Connecting
    // after the call loses nothing, since finished arrives only through the event loop.
    QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Everything is copied out before deleteLater, as the reply must not be touched once its
    // deletion is due.
    Answer a {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll()};
    reply->deleteLater();
    return a;
}

} // namespace

// Qt Test runs each private slot as a test of its own, except the one ending in _data, which
// supplies the rows for its namesake.
class HarnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptedRepliesAndRecordedRequests();
    void patternsOnceAndFallback();
    void hangDropDelayAndRestart();
    void installationSettings_data();
    void installationSettings();
    void qmlLoaderReportsWarnings();
    void rootWindowLoads();
};

void HarnessTest::scriptedRepliesAndRecordedRequests()
{
    FakeServer server;
    QVERIFY(server.start());
    QVERIFY(server.port() > 0);
    QVERIFY(server.baseUrl().endsWith(QLatin1String("/api/v1")));
    server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts"), 201,
        json::parse(R"({"data":{"id":5,"number":"L-1"}})"));
    QNetworkAccessManager nam;
    const Answer a = send(nam, QStringLiteral("POST"),
        server.baseUrl() + QStringLiteral("/contracts?q=%C9%99li%20v&per_page=5"), R"({"b":1,"a":2})");
    QCOMPARE(a.status, 201);
    QCOMPARE(a.body, QByteArray(R"({"data":{"id":5,"number":"L-1"}})"));

    const auto reqs = server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts"));
    // The request is found by its bare path although it was sent with a query string, so the query
    // takes no part in the match.
    QCOMPARE(reqs.size(), 1);
    // The recorder decodes percent escapes as UTF-8: %C9%99 becomes "ə" and %20 a space.
    QCOMPARE(reqs[0].queryValue(QStringLiteral("q")), QStringLiteral("əli v"));
    // The query is kept as an ordered list of pairs, so position 1 is the second parameter as
    // sent.
    QCOMPARE(reqs[0].query.value(1).first, QStringLiteral("per_page"));
    QCOMPARE(reqs[0].header("x-branch-id"), QByteArray("7"));
    QCOMPARE(reqs[0].body, QByteArray(R"({"b":1,"a":2})"));
    // Parsing and writing back must keep the order of members: "b" stays before "a" and is not
    // sorted.
    QCOMPARE(Json::write(reqs[0].json()), QStringLiteral(R"({"b":1,"a":2})"));
    QVERIFY(server.requests(QStringLiteral("GET"), {}).isEmpty());
}

void HarnessTest::patternsOnceAndFallback()
{
    // A single star stands for exactly one segment that is not empty, so "12" fits but nothing
    // between two slashes does not. A double star spans several segments, yet still needs
    // something after "/a".
    QVERIFY(FakeServer::matches(QStringLiteral("/a/*/b"), QStringLiteral("/a/12/b")));
    QVERIFY(!FakeServer::matches(QStringLiteral("/a/*/b"), QStringLiteral("/a//b")));
    QVERIFY(!FakeServer::matches(QStringLiteral("/a/*"), QStringLiteral("/a/1/2")));
    QVERIFY(FakeServer::matches(QStringLiteral("/a/**"), QStringLiteral("/a/1/2")));
    QVERIFY(!FakeServer::matches(QStringLiteral("/a/**"), QStringLiteral("/a")));

    FakeServer server;
    QVERIFY(server.start());
    server.handle(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/*"), [](const RecordedRequest &r) {
        return Reply::json(200, json::object {{"path", r.path.toStdString()}});
    });
    // Registered after the lasting handler for the same pattern, the one-time reply still goes
    // first. It is used up by the first GET, which gets 502; the second GET reaches the handler.
    server.replyOnce(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/*"),
        Reply::raw(502, "<html>bad gateway</html>", "text/html"));
    QNetworkAccessManager nam;
    QCOMPARE(send(nam, QStringLiteral("GET"), server.baseUrl() + QStringLiteral("/contracts/3")).status, 502);
    QCOMPARE(send(nam, QStringLiteral("GET"), server.baseUrl() + QStringLiteral("/contracts/3")).body,
        QByteArray(R"({"path":"/api/v1/contracts/3"})"));
    // A request that no script matches is answered with 404 and a body rather than left waiting.
    const Answer missing = send(nam, QStringLiteral("DELETE"), server.baseUrl() + QStringLiteral("/nothing"));
    QCOMPARE(missing.status, 404);
    QVERIFY(missing.body.contains("message"));
    // Scripts are matched against the full path, so one outside /api/v1 has to be called through
    // origin() and not baseUrl().
    server.reply(QStringLiteral("GET"), QStringLiteral("/e"), Reply::empty(204));
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/e")).status, 204);
}

void HarnessTest::hangDropDelayAndRestart()
{
    FakeServer server;
    QVERIFY(server.start());
    server.reply(QStringLiteral("GET"), QStringLiteral("/hang"), Reply::hang());
    server.reply(QStringLiteral("GET"), QStringLiteral("/drop"), Reply::drop());
    server.reply(
        QStringLiteral("GET"), QStringLiteral("/slow"), Reply::json(200, json::object {{"ok", true}}).after(300));
    server.reply(QStringLiteral("GET"), QStringLiteral("/ok"), 200, json::object {{"ok", true}});
    QNetworkAccessManager nam;

    // The server never answers here, so it is the client's own 300 ms limit that ends the request,
    // reported as a cancelled operation.
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/hang"), {}, 300).error,
        QNetworkReply::OperationCanceledError);
    QVERIFY(
        send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/drop")).error != QNetworkReply::NoError);
    QElapsedTimer t;
    t.start();
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/slow")).status, 200);
    // The reply is held back for 300 ms; the bound of 250 leaves room for a timer that fires
    // slightly early.
    QVERIFY(t.elapsed() >= 250);

    // Unreachable, kept-alive connections included; then back on the same port.
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/ok")).status, 200);
    // Noted before the stop, to prove that addresses already handed to a client stay valid after
    // the restart.
    const quint16 port = server.port();
    server.stop();
    QVERIFY(!server.isListening());
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/ok")).error,
        QNetworkReply::ConnectionRefusedError);
    QVERIFY(server.restart());
    QCOMPARE(server.port(), port);
    // The script for /ok was set before the stop, so scripts outlive a restart.
    QCOMPARE(send(nam, QStringLiteral("GET"), server.origin() + QStringLiteral("/ok")).status, 200);
}

// The rows pin the rule for api_base_url: https is taken for a host elsewhere, plain http only for
// the loopback host, and the path has to fit as well.
void HarnessTest::installationSettings_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://pawn.example.az/api/v1" << true;
    QTest::newRow("http loopback ip") << "http://127.0.0.1:8080/api/v1" << true;
    QTest::newRow("http localhost") << "http://localhost:8080/api/v1" << true;
    QTest::newRow("http ipv6 loopback") << "http://[::1]:8080/api/v1" << true;
    QTest::newRow("http elsewhere") << "http://pawn.example.az/api/v1" << false;
    QTest::newRow("http private address") << "http://192.168.1.5/api/v1" << false;
    // The host has to be compared as a whole; a test of its beginning alone would let this row
    // through.
    QTest::newRow("http localhost lookalike") << "http://localhost.example.az/api/v1" << false;
    QTest::newRow("other scheme") << "ftp://pawn.example.az/api/v1" << false;
    QTest::newRow("wrong path") << "https://pawn.example.az/api" << false;
}

void HarnessTest::installationSettings()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    // The settings belong to the whole process. The earlier ones serve as the expected value for a
    // refused address and are put back after the checks.
    const Installation::Settings before = Installation::settings();
    QTemporaryFile f;
    QVERIFY(f.open());
    f.write(Json::writeUtf8(
        json::object {{"api_base_url", url.toStdString()}, {"update_base_url", "https://up.example.az"}}));
    // Closing flushes the text to disk before load opens the file by name; the file itself stays
    // until f is destroyed.
    f.close();
    const QStringList problems = Installation::load(f.fileName());
    QCOMPARE(problems.isEmpty(), accepted);
    // Each key is judged by itself: a refused api_base_url leaves the earlier one in force, while
    // update_base_url from the same file is still taken.
    QCOMPARE(Installation::settings().apiBaseUrl, accepted ? url : before.apiBaseUrl);
    QCOMPARE(Installation::settings().updateBaseUrl, QStringLiteral("https://up.example.az"));
    Installation::setForTesting(before);
}

void HarnessTest::qmlLoaderReportsWarnings()
{
    QmlHarness h;
    QObject *item
        = h.create(QStringLiteral("Item { objectName: \"root\"; Text { objectName: \"t\"; text: undefinedThing } }"));
    // An unknown name inside a binding is a run-time warning, so the item is still created. An
    // unknown property, as in the second source below, stops creation and gives null.
    QVERIFY(item);
    QVERIFY(h.find(QStringLiteral("t")));
    QTRY_VERIFY(!h.warnings().isEmpty());
    QVERIFY(h.warnings().join(QLatin1Char('\n')).contains(QLatin1String("undefinedThing")));
    // Without this the last check could pass on the warning left by the first item.
    h.clearWarnings();
    QVERIFY(!h.create(QStringLiteral("Item { notAProperty: 3 }")));
    QVERIFY(!h.warnings().isEmpty());
}

void HarnessTest::rootWindowLoads()
{
    // Declared before the harness so that it is destroyed after it: the window never outlives the
    // server it talks to.
    FakeServer server;
    QVERIFY(server.start());
    QmlHarness::useServer(server);
    QmlHarness h;
    QObject *window = h.create(QStringLiteral("VarnelApp { }"));
    QVERIFY(window);
    QCOMPARE(window->property("title").toString(), QStringLiteral("Varnel Rorozuv"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(HarnessTest)
#include "tst_harness.moc"
