// The count of changes that wait, as the sync banner shows it, stays true
// when the queue is counted again while a replay removes what it sent.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "offline.h"
#include "test_env.h"

namespace {

json::object deletion(const char *path)
{
    return json::object {{"method", "DELETE"}, {"path", path}, {"body", nullptr}, {"tmp", nullptr}};
}

} // namespace

class QueueCountsTest : public QObject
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

    void recountDuringTheReplay_data();
    void recountDuringTheReplay();
};

void QueueCountsTest::recountDuringTheReplay_data()
{
    // The change of the server's answer during which the user's record is
    // saved anew (as the refresh at start-up saves it), which counts the
    // queue again while the replay goes on.
    QTest::addColumn<int>("savedAt");
    QTest::newRow("during the first") << 1;
    QTest::newRow("during the second") << 2;
    QTest::newRow("during the last") << 3;
}

void QueueCountsTest::recountDuringTheReplay()
{
    QFETCH(int, savedAt);
    // The answers of the database and the server meet in an order of their
    // own: the replay is made several times, so that the recount falls
    // between the replay's removals in one of them at least.
    for (int round = 0; round < 10; ++round) {
        for (const char *path : {"/contracts/1", "/contracts/2", "/contracts/3"})
            await(Offline::enqueue(QueuedChange::fromMap(deletion(path))));
        QCOMPARE(Offline::pending(), 3);
        int answered = 0;
        std::optional<QCoro::Task<>> recount;
        fx.server.handle(QStringLiteral("DELETE"), QStringLiteral("/api/v1/contracts/*"), [&](const RecordedRequest &) {
            if (++answered == savedAt)
                recount.emplace(Offline::followSession()); // as a new session is followed
            return Reply::empty(204);
        });
        await(Api::sync());
        QCOMPARE(answered, 3);
        QVERIFY(recount);
        await(std::move(*recount));
        // The recount has ended: the banner shows what is left.
        QCOMPARE(Offline::pending(), 0);
        QCOMPARE(Offline::othersPending(), 0);
    }
}

VARNEL_TEST_MAIN(QueueCountsTest)
#include "tst_queue_counts.moc"
