// The shared loader after a replay of the offline queue: what has loaded
// loads again by itself, keeping what it shows meanwhile; a state that never
// loaded, or one that holds what the user typed, is left as it is; a replay
// that sent nothing loads nothing.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "load_state.h"
#include "offline.h"
#include "test_env.h"

namespace {

const QString path = QStringLiteral("/api/v1/things");

// A screen that shows one figure of the server's and counts its loads.
class Screen : public LoadState
{
public:
    explicit Screen(bool holdsTyped = false) : m_holdsTyped(holdsTyped) { }
    int loads = 0;
    QString figure;

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override
    {
        ++loads;
        const json::value answer = co_await ticket(Api::get(QStringLiteral("/things")));
        figure = Json::text(answer, "figure");
        co_return Shown;
    }
    bool reloadsAfterReplay() const override { return !m_holdsTyped; }

private:
    bool m_holdsTyped;
};

json::value figure(const char *text) { return json::object {{"figure", text}}; }

} // namespace

class LoadStateTest : public QObject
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

    void replayThatSentReloadsWhatLoaded();
};

void LoadStateTest::replayThatSentReloadsWhatLoaded()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    Screen shown;
    Screen form(true);
    Screen neverLoaded;
    shown.reload();
    form.reload();
    QTRY_COMPARE(shown.phase(), LoadState::Shown);
    QTRY_COMPARE(form.phase(), LoadState::Shown);
    QCOMPARE(shown.figure, QStringLiteral("before"));

    // A change made without the server, sent once it is back.
    fx.server.stop();
    await(Api::post(QStringLiteral("/things"), json::object {{"amount", 50}}));
    QCOMPARE(Offline::pending(), 1);
    fx.server.restart();
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("after"));
    QSignalSpy sent(Offline::instance(), &Offline::changesSent);
    QSignalSpy phases(&shown, &LoadState::phaseChanged);
    await(Api::sync());
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0][0].toStringList(), QStringList {QStringLiteral("/things")});
    QTRY_COMPARE(shown.figure, QStringLiteral("after"));
    QTRY_VERIFY(!shown.loading());
    QCOMPARE(shown.loads, 2);
    QCOMPARE(phases.size(), 0); // shown all along: no progress indicator in between
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.figure, QStringLiteral("before"));
    QCOMPARE(neverLoaded.loads, 0);

    // A replay with nothing to send loads nothing.
    await(Api::sync());
    QCOMPARE(sent.size(), 1);
    QCOMPARE(shown.loads, 2);

    // A change the server refuses leaves the queue too: what was shown of it
    // offline is read again.
    fx.server.stop();
    await(Api::del(QStringLiteral("/things/3")));
    fx.server.restart();
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/things/3"), 422,
        json::object {{"message", "Olmaz"}});
    await(Api::sync());
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(sent.size(), 2);
    QTRY_COMPARE(shown.loads, 3);
    QCOMPARE(form.loads, 1);
}

VARNEL_TEST_MAIN(LoadStateTest)
#include "tst_load_state.moc"
