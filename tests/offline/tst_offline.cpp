#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "transport.h"
#include "api_fixture.h"
#include "db.h"
#include "errors.h"
#include "offline.h"
#include "network_monitor.h"
#include "secret_store.h"
#include "test_env.h"
#include "session.h"

namespace {
QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

json::object change(const char *method, const char *path, json::value body = nullptr, const QString &tmp = {})
{
    json::object c;
    c["method"] = method;
    c["path"] = path;
    c["body"] = body;
    c["tmp"] = tmp.isEmpty() ? json::value(nullptr) : json::value(tmp.toStdString());
    return c;
}
} // namespace

class OfflineTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        Offline::setSyncHook([] { return Api::sync(); });
    }

    void temporaryIdsBecomeServerIds();
    void rejectedOrKept_data();
    void rejectedOrKept();
    void unreachableServerStopsTheReplay();
    void emptyQueueAndSecondReplay();
    void noReplayWithoutSession();
    void replayStarts_data();
    void replayStarts();
    void serverTriedAgainWhileChangesWait();
    void serverTriedWhateverWaits_data();
    void serverTriedWhateverWaits();
    void syncButtonTriesTheServerAtOnce();
    void learnedIdsReachStoredAndLaterChanges();
    void olderPreferenceDataMoves();
    void killDuringReplayLosesNothing();
    void fullDiskSaysWhatBecameOfTheChange();
    void sentChangeWhoseRowStaysIsNotSentAgain();
};

void OfflineTest::temporaryIdsBecomeServerIds()
{
    const QString t = QStringLiteral("tmp1_1765000000000000");
    await(Offline::enqueue(
        QueuedChange::fromMap(change("POST", "/customers", json::object {{"first_name", "Aysel"}}, t))));
    await(Offline::enqueue(QueuedChange::fromMap(change("POST", "/contracts",
        Json::parse(QStringLiteral(R"({"customer_id":"%1","notes":"for %1","refs":["%1","x"],)"
                                   R"("pledges":[{"owner":"%1"}],"meta":{"who":"%1"}})")
                        .arg(t))))));
    await(Offline::enqueue(QueuedChange::fromMap(change(
        "PUT", QStringLiteral("/customers/%1?full=1").arg(t).toUtf8().constData(), json::object {{"phone", "050"}}))));
    QCOMPARE(Offline::pending(), 3);

    fx.server.reply(QStringLiteral("POST"), P("/customers"), 201, json::parse(R"({"data":{"id":57}})"));
    fx.server.reply(QStringLiteral("POST"), P("/contracts"), 201, json::parse(R"({"id":900})"));
    fx.server.reply(QStringLiteral("PUT"), P("/customers/57"), 200, json::object {});
    QSignalSpy syncing(Offline::instance(), &Offline::syncingChanged);
    await(Api::sync());

    const auto sent = fx.server.requests();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0].path, P("/customers"));
    const json::value body = sent[1].json();
    QVERIFY(Json::get(body, "customer_id")->is_int64());
    QCOMPARE(Json::integer(body, "customer_id"), std::optional<qint64>(57));
    QCOMPARE(Json::text(body, "notes"), QStringLiteral("for ") + t);                     // only whole values
    QCOMPARE(Json::write(*Json::get(body, "refs")), QStringLiteral(R"([57,"x"])"));      // texts in a list
    QCOMPARE(Json::text(Json::get(body, "pledges")->as_array()[0], "owner"), t);         // maps in a list stay
    QCOMPARE(Json::integer(*Json::get(body, "meta"), "who"), std::optional<qint64>(57)); // nested maps
    QCOMPARE(sent[2].path, P("/customers/57"));
    QCOMPARE(sent[2].queryValue(QStringLiteral("full")), QStringLiteral("1"));
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(!Offline::syncing());
    QCOMPARE(syncing.count(), 2);
    // Replayed with the session's headers.
    QCOMPARE(sent[2].header("Authorization"), QByteArray("Bearer tok-1"));
}

void OfflineTest::rejectedOrKept_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("422 rejected") << 422 << true;
    QTest::newRow("404 rejected") << 404 << true;
    QTest::newRow("403 rejected") << 403 << true;
    QTest::newRow("401 kept") << 401 << false;
    QTest::newRow("408 kept") << 408 << false;
    QTest::newRow("429 kept") << 429 << false;
    QTest::newRow("500 kept") << 500 << false;
    QTest::newRow("503 kept") << 503 << false;
}

void OfflineTest::rejectedOrKept()
{
    QFETCH(int, status);
    QFETCH(bool, rejected);
    await(
        Offline::enqueue(QueuedChange::fromMap(change("POST", "/contracts/1/payments", json::object {{"amount", 5}}))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    fx.server.reply(QStringLiteral("POST"), P("/contracts/1/payments"),
        Reply::json(status, json::parse(R"({"message":"Ödəniş qəbul edilmədi"})")));
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204));
    QSignalSpy refused(Offline::instance(), &Offline::changeRejected);
    await(Api::sync());

    QVERIFY(Offline::online());
    QVERIFY(!Offline::syncing());
    if (rejected) {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused[0][0].toString(), QStringLiteral("POST"));
        QCOMPARE(refused[0][1].toString(), QStringLiteral("/contracts/1/payments"));
        QCOMPARE(refused[0][2].toString(), QStringLiteral("Ödəniş qəbul edilmədi"));
        QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/2")).size(), 1); // goes on
        QCOMPARE(Offline::pending(), 0);
    } else {
        QCOMPARE(refused.count(), 0);
        QVERIFY(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/2")).isEmpty());
        QCOMPARE(ApiFixture::queueLines(), (QStringList {"POST /contracts/1/payments", "DELETE /contracts/2"}));
        QCOMPARE(Offline::pending(), 2);
    }
}

void OfflineTest::unreachableServerStopsTheReplay()
{
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/3"))));
    fx.server.stop();
    QSignalSpy pending(Offline::instance(), &Offline::pendingChanged);
    await(Api::sync());
    QVERIFY(!Offline::online());
    QVERIFY(!Offline::syncing());
    QCOMPARE(Offline::pending(), 2);
    QCOMPARE(pending.count(), 0);
    QCOMPARE(ApiFixture::queueLines(), (QStringList {"DELETE /contracts/2", "DELETE /contracts/3"}));

    // A time-out is the same.
    fx.server.restart();
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::hang());
    ApiFixture::useShortTimeout();
    await(Api::sync());
    QVERIFY(!Offline::online());
    QCOMPARE(Offline::pending(), 2);
}

void OfflineTest::emptyQueueAndSecondReplay()
{
    await(Api::sync());
    QVERIFY(fx.server.requests().isEmpty());
    QVERIFY(!Offline::syncing());

    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204).after(200));
    auto first = Api::sync();
    QVERIFY(Offline::syncing());
    await(Api::sync()); // ends at once
    QVERIFY(Offline::syncing());
    await(std::move(first));
    QCOMPARE(fx.server.requests().size(), 1);
    QCOMPARE(Offline::pending(), 0);
}

void OfflineTest::noReplayWithoutSession()
{
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    await(Api::logout());
    fx.server.clearRequests();
    await(Api::sync());
    QVERIFY(fx.server.requests().isEmpty());
    QCOMPARE(Offline::pending(), 0); // nobody's changes are counted
    QCOMPARE(ApiFixture::queueLines(), QStringList {"DELETE /contracts/2"});
    QVERIFY(!Offline::syncing());
    // The user's sign-in counts the change and sends it at once.
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204));
    fx.signIn(ApiFixture::user());
    QTRY_VERIFY(ApiFixture::queueLines().isEmpty());
    QTRY_COMPARE(Offline::pending(), 0);
}

void OfflineTest::replayStarts_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("starts");
    QTest::newRow("answer after an outage, queued") << "answer" << true << true;
    QTest::newRow("answer after an outage, nothing queued") << "answer" << false << false;
    QTest::newRow("answer while online") << "answer-online" << true << false;
    QTest::newRow("connection after none, nothing queued") << "monitor" << false << true;
    QTest::newRow("connection while connected") << "monitor-online" << true << false;
    // An answer while nobody was signed in (nothing counted) marked the server
    // reachable before the user signed in again: the sign-in sends the changes.
    QTest::newRow("sign-in after an answer while signed out") << "sign-in" << true << true;
    QTest::newRow("sign-in with nothing queued") << "sign-in" << false << false;
}

void OfflineTest::replayStarts()
{
    QFETCH(QString, trigger);
    QFETCH(bool, queued);
    QFETCH(bool, starts);
    await(Offline::init()); // follows the hand-set monitor
    int hookCalls = 0;
    Offline::setSyncHook([&hookCalls]() -> QCoro::Task<> {
        ++hookCalls;
        return Api::sync();
    });
    if (queued)
        await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});

    // (The check of the server: a read goes to the cache, and a change to
    // the queue, while the server counts as unreachable.)
    if (trigger == QLatin1String("answer")) {
        Offline::mark(false);
        await(Offline::tryServer());
    } else if (trigger == QLatin1String("answer-online")) {
        await(Api::get(QStringLiteral("/dashboard")));
    } else if (trigger == QLatin1String("sign-in")) {
        Offline::mark(false);
        await(Api::logout());
        await(Offline::tryServer());
        QVERIFY(Offline::online());
        QCOMPARE(hookCalls, 0);
        fx.signIn(ApiFixture::user());
    } else if (trigger == QLatin1String("monitor")) {
        fx.monitor->setConnected(false);
        QVERIFY(!Offline::online());
        fx.monitor->setConnected(true);
    } else {
        fx.monitor->setConnected(true);
    }
    QCOMPARE(hookCalls, starts ? 1 : 0);
    if (starts && queued)
        QTRY_COMPARE(Offline::pending(), 0);
    QTRY_VERIFY(!Offline::syncing());
}

// While changes wait and the server cannot be reached, a light request tries
// it again at growing intervals, none while a replay runs, and its answer
// replays the queue without a press.
void OfflineTest::serverTriedAgainWhileChangesWait()
{
    using namespace std::chrono_literals;
    Offline::setRetryIntervalsForTesting(40ms, 160ms);
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    QVERIFY(!Offline::retryScheduled()); // reachable as far as anyone knows
    fx.server.stop();
    await(Api::sync());
    QVERIFY(!Offline::online());
    QVERIFY(Offline::retryScheduled());
    QCOMPARE(Offline::retryInterval(), 40ms);
    // Each try that does not reach the server doubles the wait, up to the longest.
    QTRY_COMPARE(Offline::retryInterval(), 160ms);
    QVERIFY(Offline::retryScheduled());
    QCOMPARE(Offline::pending(), 1);

    // A replay started by hand meanwhile: no try beside it.
    fx.server.restart();
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::hang());
    ApiFixture::useShortTimeout();
    auto replay = Api::sync();
    QVERIFY(Offline::syncing());
    QVERIFY(!Offline::retryScheduled());
    // Longer than the longest wait between tries (160 ms): a try beside the
    // replay would have been made by now; the time is the point, no state.
    QTest::qWait(200);
    QVERIFY(fx.server.requests(QStringLiteral("GET"), P("/me")).isEmpty());
    await(std::move(replay));
    QVERIFY(!Offline::online());
    QVERIFY(Offline::retryScheduled());

    // The server answers the next try: the change goes without a press.
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204));
    fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {{"data", ApiFixture::user()}});
    QTRY_COMPARE(Offline::pending(), 0);
    QVERIFY(Offline::online());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/2")).size(), 2);
    QVERIFY(!Offline::retryScheduled());
    QCOMPARE(Offline::retryInterval(), 40ms); // from the start again after the next outage

    // Nobody signed in: nothing is tried (the sign-in asks the server itself).
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/3"))));
    Offline::mark(false);
    QVERIFY(Offline::retryScheduled());
    await(Api::logout());
    Offline::mark(false);
    QVERIFY(!Offline::retryScheduled());
}

// The connection state follows the server by itself, whether the user's own
// changes wait, another user's, or none, and also after a sign-in made
// offline (with the token of the last online sign-in, which the server may
// no longer know: any answer counts).
void OfflineTest::serverTriedWhateverWaits_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<bool>("offlineSignIn");
    QTest::newRow("nothing") << "none" << false;
    QTest::newRow("another user's change") << "other" << false;
    QTest::newRow("the user's own change") << "own" << false;
    QTest::newRow("signed in offline, nothing") << "none" << true;
    QTest::newRow("signed in offline, the user's own change") << "own" << true;
}

void OfflineTest::serverTriedWhateverWaits()
{
    using namespace std::chrono_literals;
    QFETCH(QString, waiting);
    QFETCH(bool, offlineSignIn);
    Offline::setRetryIntervalsForTesting(40ms, 160ms);
    if (waiting == QLatin1String("other")) {
        json::object c = change("DELETE", "/contracts/7");
        c["owner"] = "99";
        await(Offline::enqueue(QueuedChange::fromMap(std::move(c))));
        QCOMPARE(Offline::othersPending(), 1);
    } else if (waiting == QLatin1String("own")) {
        await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    }
    fx.server.stop();
    if (offlineSignIn) {
        await(Api::logout());
        await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
        QVERIFY(Session::token());
    } else {
        Offline::mark(false);
    }
    QVERIFY(!Offline::online());
    QVERIFY(Offline::retryScheduled());
    // Tries that meet nothing keep the state.
    QTRY_COMPARE(Offline::retryInterval(), 160ms);
    QVERIFY(!Offline::online());

    fx.server.restart();
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204));
    if (offlineSignIn)
        fx.server.reply(QStringLiteral("GET"), P("/me"), Reply::json(401, json::object {{"message", "Unauthenticated."}}));
    else
        fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {{"data", ApiFixture::user()}});
    QTRY_VERIFY_WITH_TIMEOUT(Offline::online(), 3000);
    QVERIFY(!Offline::retryScheduled());
    const auto tries = fx.server.requests(QStringLiteral("GET"), P("/me"));
    QCOMPARE(tries.size(), 1);
    QCOMPARE(tries.first().header("Authorization"), QByteArray("Bearer tok-1"));
    if (waiting == QLatin1String("own"))
        QTRY_COMPARE(Offline::pending(), 0);
    if (waiting == QLatin1String("other")) {
        QCOMPARE(Offline::othersPending(), 1); // never sent by anyone else
        QVERIFY(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/7")).isEmpty());
    }
}

// "Məlumatları sinxronla" while the server cannot be reached and nothing
// waits: the server is tried at once, not at the next try.
void OfflineTest::syncButtonTriesTheServerAtOnce()
{
    using namespace std::chrono_literals;
    Transport::setCheckTimesForTesting(std::nullopt, 300ms);
    fx.server.reply(QStringLiteral("GET"), P("/me"), Reply::hang());
    Offline::mark(false);
    QElapsedTimer t;
    t.start();
    await(Api::sync());
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!Offline::online());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).size(), 1);

    fx.server.reply(QStringLiteral("GET"), P("/me"), 200, json::object {{"data", ApiFixture::user()}});
    await(Api::sync());
    QVERIFY(Offline::online());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), P("/me")).size(), 2);
}

void OfflineTest::learnedIdsReachStoredAndLaterChanges()
{
    const QString t = QStringLiteral("tmp7_1765000000000001");
    await(Offline::enqueue(
        QueuedChange::fromMap(change("POST", "/customers", json::object {{"first_name", "Aysel"}}, t))));
    await(Offline::enqueue(QueuedChange::fromMap(change(
        "PUT", QStringLiteral("/customers/%1").arg(t).toUtf8().constData(), json::object {{"id", t.toStdString()}}))));
    fx.server.reply(QStringLiteral("POST"), P("/customers"), 201, json::parse(R"({"data":{"id":57}})"));
    fx.server.reply(
        QStringLiteral("PUT"), P("/customers/57"), Reply::json(503, json::object {{"message", "Texniki iş"}}));
    await(Api::sync());

    // Stopped after the creation: the stored change already names the server's id.
    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(Json::text(q[0], "path"), QStringLiteral("/customers/57"));
    QCOMPARE(Json::integer(q[0].as_object().at("body"), "id"), std::optional<qint64>(57));

    // A change made later in this run, with the temporary id still on screen.
    await(Offline::enqueue(
        QueuedChange::fromMap(change("DELETE", QStringLiteral("/customers/%1").arg(t).toUtf8().constData()))));
    QCOMPARE(ApiFixture::queueLines(), (QStringList {"PUT /customers/57", "DELETE /customers/57"}));
}

void OfflineTest::olderPreferenceDataMoves()
{
    await(Db::close());
    {
        QSettings s;
        s.setValue(QStringLiteral("queue"),
            QStringLiteral(R"([{"method":"POST","path":"/customers","body":{"a":1},"tmp":"tmp1_5"},)"
                           R"({"method":"DELETE","path":"/contracts/4","body":null,"tmp":null}])"));
        s.setValue(QStringLiteral("c:/contracts?status=active"), QStringLiteral(R"({"data":[1]})"));
        s.setValue(QStringLiteral("c:/dashboard"), QStringLiteral(R"({"data":{}})"));
        s.setValue(QStringLiteral("dark_mode"), true);
        s.sync();
    }
    await(Offline::init());
    QCOMPARE(ApiFixture::queueLines(), (QStringList {"POST /customers", "DELETE /contracts/4"}));
    QCOMPARE(Offline::pending(), 2);
    QCOMPARE(await(Db::readCache(QStringLiteral("/contracts?status=active"))).value_or(QString()),
        QStringLiteral(R"({"data":[1]})"));
    QVERIFY(await(Db::readCache(QStringLiteral("/dashboard"))));
    QSettings s;
    QStringList left = s.allKeys();
    // Where the data key was found is written when the key is first looked
    // for, which may have been before this test.
    left.removeAll(QStringLiteral("data_key_home"));
    left.sort();
    // The queue and the cache left the preferences; beside the session and
    // the user's choice stays how many changes wait.
    QCOMPARE(left, (QStringList {"dark_mode", "queue_waiting", "token", "user"}));
    QCOMPARE(Offline::waitingWhenLastChanged(), std::optional<int>(2));

    // A queue that is not JSON is removed without moving anything; an empty one stays.
    await(Db::close());
    s.setValue(QStringLiteral("queue"), QStringLiteral("[{broken"));
    s.sync();
    await(Offline::init());
    QCOMPARE(Offline::pending(), 2);
    QVERIFY(!QSettings().contains(QStringLiteral("queue")));
    await(Db::close());
    s.setValue(QStringLiteral("queue"), QString());
    s.sync();
    await(Offline::init());
    QVERIFY(QSettings().contains(QStringLiteral("queue")));
}

void OfflineTest::killDuringReplayLosesNothing()
{
    for (const char *path : {"/contracts/1", "/contracts/2", "/contracts/3"})
        await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", path))));
    await(Db::close());
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/1"), Reply::empty(204));
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::hang());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_TEST_CHILD_OF"), QString::number(QCoreApplication::applicationPid()));
    child.setProcessEnvironment(env);
    child.start(TestEnv::childProgram(), {QStringLiteral("replay"), fx.server.baseUrl()});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!fx.server.requests(QStringLiteral("DELETE"), P("/contracts/2")).isEmpty(), 10000);
    child.kill(); // in the middle of the replay
    QVERIFY(child.waitForFinished());

    await(Db::init());
    QCOMPARE(ApiFixture::queueLines(), (QStringList {"DELETE /contracts/2", "DELETE /contracts/3"}));
}

void OfflineTest::fullDiskSaysWhatBecameOfTheChange()
{
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    fx.server.stop();
    // The disk is full: the file may not grow by a page.
    await(Db::execForTesting("PRAGMA max_page_count=1"));
    json::object body {{"amount", 220.5}, {"notes", std::string(20000, 'n')}};
    QString shown;
    try {
        await(Api::post(QStringLiteral("/contracts/7/payments"), body));
    } catch (...) {
        shown = currentErrorText();
    }
    await(Db::execForTesting("PRAGMA max_page_count=1073741823"));
    // Said in words, without the "Exception: " of the server's messages.
    QCOMPARE(shown, QStringLiteral("Server əlçatan deyil və dəyişiklik yadda saxlanılmadı: diskdə yer yoxdur."));
    // What was kept before stays kept.
    QCOMPARE(ApiFixture::queueLines(), QStringList {"DELETE /contracts/2"});
    QCOMPARE(Offline::pending(), 1);
}

void OfflineTest::sentChangeWhoseRowStaysIsNotSentAgain()
{
    await(Offline::enqueue(
        QueuedChange::fromMap(change("POST", "/contracts/7/payments", json::object {{"amount", 130.6}}))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/3"))));
    QCOMPARE(Offline::pending(), 2);
    fx.server.reply(QStringLiteral("POST"), P("/contracts/7/payments"), 201, json::object {{"data", json::object {{"id", 1}}}});
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/3"), Reply::empty(204));
    QSignalSpy notRemoved(Offline::instance(), &Offline::sentChangeNotRemoved);
    // The file can no longer be written: the rows of what was sent stay.
    await(Db::execForTesting("PRAGMA query_only=1"));
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2);
    QCOMPARE(notRemoved.count(), 2);
    QCOMPARE(notRemoved.first().first().toString(),
        QStringLiteral("verilənlər bazasının faylına yazmaq olmur (yalnız oxunur)"));
    // Nothing waits any more, so the banner does not say it is being sent.
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(!Offline::syncing());

    // A later replay sends neither again.
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2);
    QCOMPARE(Offline::pending(), 0);

    // Once the file can be written, their rows go.
    await(Db::execForTesting("PRAGMA query_only=0"));
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2);
    QCOMPARE(ApiFixture::queueLines(), QStringList());
    QCOMPARE(Offline::pending(), 0);
}

VARNEL_TEST_MAIN(OfflineTest)
#include "tst_offline.moc"
