// A replay killed at any moment loses no change and applies none twice: the
// queued change is deleted only after its answer, and the server drops a key
// it has answered before.
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "test_env.h"

namespace {
constexpr int rounds = 30;
constexpr int changesPerRound = 20;
} // namespace

class ReplayKillTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset(std::chrono::seconds(5));
        fx.signIn(ApiFixture::user());
    }

    void killsAtRandomPointsLoseNothingAndApplyNothingTwice();
};

void ReplayKillTest::killsAtRandomPointsLoseNothingAndApplyNothingTwice()
{
    // What the server applied: payment number -> how often.
    QHash<QString, int> applied;
    QProcess *child = nullptr;
    int killAtRequest = -1;
    int received = 0;
    fx.server.handle(
        QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/*/payments"), [&](const RecordedRequest &req) {
            const QString n = Json::text(req.json(), "n");
            ++applied[n];
            ++received;
            // Killed after the server applied the change and before its answer left.
            if (child && received == killAtRequest)
                child->kill();
            return Reply::json(201, json::object {{"data", json::object {{"id", received}}}});
        });

    QRandomGenerator random(20240305);
    int killedBeforeAnswer = 0;
    int killedAfterDelay = 0;
    int totalRequests = 0;
    int repeats = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < changesPerRound; ++i) {
            const QString n = QStringLiteral("%1-%2").arg(round).arg(i);
            await(Offline::enqueue(QueuedChange::fromMap(json::object {{"method", "POST"},
                {"path", QStringLiteral("/contracts/%1/payments").arg(i + 1).toStdString()},
                {"body", json::object {{"n", n.toStdString()}, {"amount", 10}}}, {"tmp", nullptr}})));
        }
        await(Db::close());
        fx.server.clearRequests();
        received = 0;

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_TEST_CHILD_OF"), QString::number(QCoreApplication::applicationPid()));
        process.setProcessEnvironment(env);
        // Half the rounds kill inside the server, at a chosen request, before its
        // answer; the others after a chosen request plus a random pause, which
        // lands anywhere between an answer and the deletion of its row.
        const bool inside = round % 2 == 0;
        const int at = int(random.bounded(1, changesPerRound + 1));
        killAtRequest = inside ? at : -1;
        child = &process;
        process.start(TestEnv::childProgram(), {QStringLiteral("replay"), fx.server.baseUrl()});
        QVERIFY(process.waitForStarted());
        if (inside) {
            ++killedBeforeAnswer;
        } else {
            ++killedAfterDelay;
            QTRY_VERIFY_WITH_TIMEOUT(received >= at || process.state() == QProcess::NotRunning, 20000);
            // A moment picked at random to end it in: the time is the point.
            const int pauseMs = int(random.bounded(0, 15));
            if (pauseMs > 0)
                QTest::qWait(pauseMs);
            process.kill();
        }
        // The server runs on this thread: wait with the event loop turning.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000);
        child = nullptr;
        killAtRequest = -1;

        // The next start replays what is left.
        await(Db::init());
        await(Api::sync());
        QCOMPARE(ApiFixture::queueLines(), QStringList());
        for (const auto &r : fx.server.requests())
            repeats += r.repeated;
        totalRequests += int(fx.server.requests().size());
    }

    int once = 0;
    for (auto it = applied.cbegin(); it != applied.cend(); ++it) {
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
        ++once;
    }
    QCOMPARE(once, rounds * changesPerRound); // none lost
    qInfo("%d kills (%d inside the server before its answer, %d after a random pause): %d changes applied once "
          "each, %d requests received, %d repeated keys answered without applying",
        rounds, killedBeforeAnswer, killedAfterDelay, once, totalRequests, repeats);
}

VARNEL_TEST_MAIN(ReplayKillTest)
#include "tst_replay_kills.moc"
