// A change sent again (after a late answer, a time-out or a crash) is applied once.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "demo_server.h"
#include "offline.h"
#include "queued_change.h"
#include "test_env.h"
#include "session.h"

namespace {

// Handlers and recorded requests are matched on the full path, while Api takes paths without the
// prefix. Use this for whatever is asked of the server.
QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

// The third group must start with 4, which marks a random UUID, and letters must be lower case.
const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// The program's own headers of a request, in the order sent.
QStringList ourHeaders(const RecordedRequest &r)
{
    // Qt adds headers of its own, so only these names are kept. The outer loop runs over the
    // request, which preserves the order sent; names are compared without case and reported in the
    // spelling of this list.
    static const QList<QByteArray> ours {"Accept", "Content-Type", "Authorization", "X-Branch-Id", "Idempotency-Key"};
    QStringList out;
    for (const auto &h : r.headers)
        for (const QByteArray &name : ours)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                out << QString::fromLatin1(name);
    return out;
}

// The status stays 0 when no HTTP answer came, because the attribute is then not set.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// Sends a request without going through Api, so a test picks the key itself and can repeat it. An
// empty token or key leaves its header out altogether.
Answer call(const QString &method, const QString &url, const QByteArray &token, const QByteArray &key,
    const QByteArray &body = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    if (!key.isEmpty())
        req.setRawHeader("Idempotency-Key", key);
    QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
    // The servers run in this same process, so the local loop also lets them receive the request
    // and answer. Waiting without an event loop would block both sides.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Status and body are copied out before the reply is released and before the local network
    // manager goes away.
    Answer a {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return a;
}

} // namespace

class IdempotencyTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // QtTest calls this before each test function and again for each data row. Tests that count
    // requests or pending changes rely on that fresh start.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true, true));
    }

    void oneKeyAcrossTimeOutQueueAndReplay();
    void eachWriteHasItsOwnKey();
    void lateCreationAnswersItsIdOnce();
    void rewrittenChangeGetsNewKey();
    void keylessRowIsKeyedBeforeItIsSent();
    void fakeServerRemembersSuccessOnly_data();
    void fakeServerRemembersSuccessOnly();
    void demoServerAppliesRepeatedKeyOnce();
};

void IdempotencyTest::oneKeyAcrossTimeOutQueueAndReplay()
{
    int applied = 0;
    // The server applies the payment but answers after the client has given up.
    fx.server.handle(QStringLiteral("POST"), P("/contracts/5/payments"), [&applied](const RecordedRequest &) {
        // Counted when the request arrives, not when the answer leaves 1500 ms later. The payment
        // is thus applied although the client sees only a time-out.
        ++applied;
        return Reply::json(201, json::parse(R"({"data":{"id":300}})")).after(1500);
    });
    // Without a branch the list of headers checked below would lack X-Branch-Id.
    Session::setBranchId(3);
    // The client's limit has to be shorter than the 1500 ms delay; otherwise the answer would
    // arrive and nothing would be queued.
    ApiFixture::useShortTimeout();
    QVERIFY(await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 10}})).queued);
    QCOMPARE(applied, 1);

    const RecordedRequest first = fx.server.requests().last();
    QCOMPARE(
        ourHeaders(first), (QStringList {"Accept", "Content-Type", "Authorization", "X-Branch-Id", "Idempotency-Key"}));
    const QByteArray key = first.header("Idempotency-Key");
    QVERIFY2(uuid.match(QString::fromLatin1(key)).hasMatch(), key.constData());
    const json::array q = await(Db::getQueue());
    QCOMPARE(Json::text(q[0], "idempotency_key").toLatin1(), key); // kept with the queued change

    // The replay takes the key from the queued row. The server knows it and gives the stored
    // answer, so the handler does not run and the change leaves the queue.
    await(Api::sync());
    const RecordedRequest again = fx.server.requests().last();
    QCOMPARE(again.header("Idempotency-Key"), key);
    QVERIFY(again.repeated); // answered as the first time, not applied again
    QCOMPARE(applied, 1);
    QCOMPARE(Offline::pending(), 0);
}

void IdempotencyTest::eachWriteHasItsOwnKey()
{
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});
    await(Api::put(QStringLiteral("/contracts/1"), json::object {{"a", 1}}));
    // Same method, path and body as the call before, yet a different key: a key belongs to one
    // call, not to its content. Otherwise a deliberate second write would be taken for a repeat.
    await(Api::put(QStringLiteral("/contracts/1"), json::object {{"a", 1}}));
    await(Api::del(QStringLiteral("/contracts/1")));
    await(Api::get(QStringLiteral("/contracts/1")));
    const auto sent = fx.server.requests();
    QCOMPARE(sent.size(), 4);
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
    QVERIFY(!sent[1].repeated);
    QVERIFY(uuid.match(QString::fromLatin1(sent[2].header("Idempotency-Key"))).hasMatch());
    QVERIFY(!sent[3].hasHeader("Idempotency-Key")); // reads carry none
}

void IdempotencyTest::lateCreationAnswersItsIdOnce()
{
    int created = 0;
    fx.server.handle(QStringLiteral("POST"), P("/customers"), [&created](const RecordedRequest &) {
        ++created;
        return Reply::json(201, json::parse(R"({"data":{"id":57}})")).after(1500);
    });
    fx.server.reply(QStringLiteral("PUT"), P("/customers/57"), 200, json::object {});
    ApiFixture::useShortTimeout();
    const json::value answer
        = await(Api::post(QStringLiteral("/customers"), json::object {{"first_name", "Aysel"}})).answer;
    // The creation was queued, so the id in its answer is a temporary one made on this side. The
    // next change uses it in its path.
    const QString tmp = Json::text(*Json::get(answer, "data"), "id");
    // With the server gone the update can't be sent and is queued behind the creation, so the
    // replay has to settle the id first.
    fx.server.stop();
    await(Api::put(QStringLiteral("/customers/") + tmp, json::object {{"phone", "050"}}));
    QCOMPARE(Offline::pending(), 2);
    fx.server.restart();

    // The creation is repeated under its old key and answers id 57 without a second customer. The
    // update's path then becomes /customers/57 before it is sent.
    await(Api::sync());
    QCOMPARE(created, 1);
    // The repeat's answer is the first one: its id replaces the temporary one.
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), P("/customers/57")).size(), 1);
    QCOMPARE(Offline::pending(), 0);
}

void IdempotencyTest::rewrittenChangeGetsNewKey()
{
    const QString t = QStringLiteral("tmp3_1765000000000003");
    json::object create {
        {"method", "POST"}, {"path", "/customers"}, {"body", json::object {{"a", 1}}}, {"tmp", t.toStdString()}};
    // Only the creation names the temporary id as its own; the update merely has it inside its
    // path, which is where the replay must replace it.
    json::object update {{"method", "PUT"}, {"path", QStringLiteral("/customers/%1").arg(t).toStdString()},
        {"body", json::object {{"b", 2}}}, {"tmp", nullptr}};
    await(Offline::enqueue(QueuedChange::fromMap(create)));
    await(Offline::enqueue(QueuedChange::fromMap(update)));
    // Queued through Offline, the row has a key from the start, unlike one put straight into Db as
    // in the next test.
    const QString before = Json::text(await(Db::getQueue())[1], "idempotency_key");
    fx.server.reply(QStringLiteral("POST"), P("/customers"), 201, json::parse(R"({"data":{"id":57}})"));
    // The 503 keeps the update in the queue, so its rewritten row can be looked at. After a
    // success it would be gone.
    fx.server.reply(QStringLiteral("PUT"), P("/customers/57"), Reply::json(503, json::object {{"message", "x"}}));
    await(Api::sync());

    // Stored with the server's id, the change is another request: it has a key of its own.
    const json::array q = await(Db::getQueue());
    // The creation has succeeded and left, so the update is now the first row.
    QCOMPARE(Json::text(q[0], "path"), QStringLiteral("/customers/57"));
    const QString after = Json::text(q[0], "idempotency_key");
    QVERIFY(after != before);
    // What went out is the key that is stored, so a later repeat of the rewritten change will be
    // recognised.
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), P("/customers/57")).last().header("Idempotency-Key"),
        after.toLatin1());
}

void IdempotencyTest::keylessRowIsKeyedBeforeItIsSent()
{
    // A row stored without a key (as an older version left it): the database
    // makes none; the replay gives it one, stores it before sending it, and
    // sends the same key again after a failure.
    json::object change {{"method", "POST"}, {"path", "/contracts/5/payments"}, {"body", json::object {{"amount", 7}}},
        {"owner", Offline::userKey(Session::user()).toStdString()}};
    // Goes past Offline::enqueue, which would have given the change a key.
    await(Db::enqueue(QueuedChange::fromMap(change)));
    QCOMPARE(Json::text(await(Db::getQueue())[0], "idempotency_key"), QString());

    QByteArray keyAtSending;
    fx.server.handle(QStringLiteral("POST"), P("/contracts/5/payments"), [&keyAtSending](const RecordedRequest &r) {
        // Recorded on arrival, then compared with the row after the sync. The 503 keeps that row,
        // so the key must have been stored and not just put into the header.
        keyAtSending = r.header("Idempotency-Key");
        return Reply::json(503, json::object {{"message", "x"}});
    });
    await(Api::sync());
    QVERIFY2(uuid.match(QString::fromLatin1(keyAtSending)).hasMatch(), keyAtSending.constData());
    QCOMPARE(Json::text(await(Db::getQueue())[0], "idempotency_key").toLatin1(), keyAtSending);

    // Replaces the failing handler, so the second sync succeeds; it must carry the key of the
    // first attempt, not a new one.
    fx.server.reply(QStringLiteral("POST"), P("/contracts/5/payments"), 201, json::parse(R"({"data":{"id":301}})"));
    await(Api::sync());
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), P("/contracts/5/payments")).last().header("Idempotency-Key"),
        keyAtSending);
    QCOMPARE(Offline::pending(), 0);
}

void IdempotencyTest::fakeServerRemembersSuccessOnly_data()
{
    // appliedAgain tells whether the handler is expected to run a second time for the same key:
    // not after a 2xx answer, but after the failures.
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<bool>("appliedAgain");
    QTest::newRow("200 remembered") << 200 << false;
    QTest::newRow("204 remembered") << 204 << false;
    QTest::newRow("401 tried again") << 401 << true;
    QTest::newRow("422 tried again") << 422 << true;
    QTest::newRow("503 tried again") << 503 << true;
}

void IdempotencyTest::fakeServerRemembersSuccessOnly()
{
    QFETCH(int, firstStatus);
    QFETCH(bool, appliedAgain);
    int runs = 0;
    // A remembered answer is given without entering the handler, so runs counts real executions.
    // The body has the run's number: a replayed answer says 1, a second execution says 2.
    fx.server.handle(QStringLiteral("POST"), P("/x"), [&runs, firstStatus](const RecordedRequest &) {
        ++runs;
        return runs == 1 ? Reply::json(firstStatus, json::object {{"run", 1}})
                         : Reply::json(200, json::object {{"run", runs}});
    });
    const Answer one = call(QStringLiteral("POST"), fx.server.baseUrl() + QStringLiteral("/x"), "t", "key-1");
    const Answer two = call(QStringLiteral("POST"), fx.server.baseUrl() + QStringLiteral("/x"), "t", "key-1");
    QCOMPARE(one.status, firstStatus);
    QCOMPARE(runs, appliedAgain ? 2 : 1);
    if (!appliedAgain) {
        QCOMPARE(two.status, one.status);
        QCOMPARE(two.body, one.body);
    }
    // Without a key every request runs.
    call(QStringLiteral("POST"), fx.server.baseUrl() + QStringLiteral("/x"), "t", {});
    // One more run than before in both cases: 2 becomes 3 after a failure, 1 becomes 2 after a
    // success.
    QCOMPARE(runs, appliedAgain ? 3 : 2);
}

void IdempotencyTest::demoServerAppliesRepeatedKeyOnce()
{
    // A server of its own beside the one in the fixture, so it needs its own sign-in and token
    // before it accepts the deletions.
    DemoServer demo;
    QVERIFY(demo.start());
    const QString base = demo.http().baseUrl();
    const Answer signIn = call(QStringLiteral("POST"), base + QStringLiteral("/login"), {}, {},
        Json::writeUtf8(json::object {{"email", "owner@varnel.az"}, {"password", "demo1234"}, {"device_name", "t"}}));
    const QByteArray token = Json::text(Json::parse(signIn.body), "token").toUtf8();
    QVERIFY(!token.isEmpty());
    const qint64 id = *Json::integer(demo.collection("contracts").at(0), "id");
    const QString url = base + QStringLiteral("/contracts/") + QString::number(id);
    // Taken before the deletion; a drop of exactly one afterwards shows that the repeat removed
    // nothing further.
    const size_t before = demo.collection("contracts").size();

    const Answer first = call(QStringLiteral("DELETE"), url, token, "5d0c5a6e-8f5b-4a8e-9a55-0d9f8b7c6a51");
    // The contract no longer exists at this point, so the 200 can only be the remembered answer.
    // The last call, with another key, shows what an ordinary second deletion gets: 404.
    const Answer repeat = call(QStringLiteral("DELETE"), url, token, "5d0c5a6e-8f5b-4a8e-9a55-0d9f8b7c6a51");
    QCOMPARE(first.status, 200);
    QCOMPARE(repeat.status, 200);
    QCOMPARE(repeat.body, first.body);
    QCOMPARE(demo.collection("contracts").size(), before - 1);
    // A new key is a new request: the contract is gone by now.
    QCOMPARE(call(QStringLiteral("DELETE"), url, token, "0b9e1f4a-2c7d-4e3b-8a6f-5d4c3b2a1f00").status, 404);
}

VARNEL_TEST_MAIN(IdempotencyTest)
#include "tst_idempotency.moc"
