// The shared loader once the server took a change (online, or in a replay
// of the offline queue), on the sync button and when the server answers
// again after an outage: what has loaded loads again by itself, keeping what
// it shows meanwhile, the state in sight at once and one out of sight when
// it is next shown, signals of one turn making one load; a state that never
// loaded, or one that holds what the user typed, is left as it is; a replay
// that sent nothing and a refused change load nothing, a change kept for
// later only when the cache shows it.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "async.h"
#include "db.h"
#include "list_load.h"
#include "load_state.h"
#include "offline.h"
#include "secret_store.h"
#include "sync_banner_state.h"
#include "test_env.h"
#include "waits.h"

namespace {

const QString path = QStringLiteral("/api/v1/things");

// A screen that shows one figure of the server's and counts its loads.
class Screen : public LoadState
{
public:
    explicit Screen(bool holdsTyped = false, QString path = QStringLiteral("/things"))
        : m_holdsTyped(holdsTyped), m_path(std::move(path))
    { }
    int loads = 0;
    QString figure;
    json::value answer;

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override
    {
        ++loads;
        answer = (co_await ticket(Api::get(m_path))).whole();
        figure = Json::text(answer, "figure");
        co_return Shown;
    }
    bool reloadsAfterChange() const override { return !m_holdsTyped; }

private:
    bool m_holdsTyped;
    QString m_path;
};

json::value figure(const char *text) { return json::object {{"figure", text}}; }

// A screen that reads its paths one after the other (and one of them as a
// long list, through ListLoad), each through the ticket.
class Reads : public LoadState
{
public:
    explicit Reads(QStringList paths) : m_paths(std::move(paths)) { }

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override
    {
        for (const QString &p : m_paths) {
            if (p.startsWith(QLatin1String("/list")))
                co_await ticket(ListLoad::keepRecords(p, [](const json::value &r, std::size_t) { return std::optional<json::value>(r); }));
            else
                co_await ticket(Api::get(p));
        }
        co_return Shown;
    }

private:
    QStringList m_paths;
};

// Sets when the cached answer of a path was stored.
void storedAt(const QString &path, const char *when)
{
    await(Db::execForTesting(QByteArrayLiteral("UPDATE api_cache SET updated_at = '") + when
        + QByteArrayLiteral("' WHERE key = '") + SecretStore::keyedName(Offline::cacheKey(path)).toUtf8()
        + QByteArrayLiteral("'")));
}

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
    void changeTakenOnlineReloadsWhatLoaded();
    void pageOutOfSightReloadsWhenShown();
    void signalsOfOneTurnMakeOneLoad();
    void syncButtonReloadsThePageInSight();
    void shownFromTheCacheReloadsOnceTheServerAnswers();
    void failedRenewalKeepsWhatIsShown();
    void shownFromTheCacheSaysWhenItWasLoaded();
    void keptChangeTheCacheShowsReloadsWhatLoaded_data();
    void keptChangeTheCacheShowsReloadsWhatLoaded();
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

// A change sent while the server answers, as a form sends it: the pages
// that loaded read again at once, the form keeps what it holds; a change the
// server refuses, or one kept for later, reads nothing.
void LoadStateTest::changeTakenOnlineReloadsWhatLoaded()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    Screen shown;
    Screen form(true);
    Screen neverLoaded;
    shown.reload();
    form.reload();
    QTRY_COMPARE(shown.phase(), LoadState::Shown);
    QTRY_COMPARE(form.phase(), LoadState::Shown);
    QTRY_VERIFY(!shown.loading());

    fx.server.reply(QStringLiteral("GET"), path, 200, figure("after"));
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {{"data", json::object {{"id", 7}}}});
    QSignalSpy phases(&shown, &LoadState::phaseChanged);
    await(Api::post(QStringLiteral("/things"), json::object {{"amount", 50}}));
    QTRY_COMPARE(shown.figure, QStringLiteral("after"));
    QTRY_VERIFY(!shown.loading());
    QCOMPARE(shown.loads, 2);
    QCOMPARE(phases.size(), 0); // no progress indicator in between
    QCOMPARE(form.loads, 1);
    QCOMPARE(form.figure, QStringLiteral("before"));
    QCOMPARE(neverLoaded.loads, 0);

    // Refused: nothing changed on the server.
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/things/3"), 422,
        json::object {{"message", "Olmaz"}});
    QVERIFY_THROWS_EXCEPTION(ApiError, await(Api::del(QStringLiteral("/things/3"))));
    // Kept for later: nothing changed on the server yet.
    fx.server.stop();
    await(Api::put(QStringLiteral("/things/3"), json::object {{"amount", 5}}));
    QCOMPARE(Offline::pending(), 1);
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(shown.loads, 2);
}

// A page of another entry, or under a full page, is out of sight: a change
// leaves it as it is until it is shown again, and then it reads once.
void LoadStateTest::pageOutOfSightReloadsWhenShown()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    QQuickItem frame;
    QQuickItem page(&frame);
    auto *hidden = new Screen;
    hidden->setParent(&page);
    hidden->reload();
    QTRY_COMPARE(hidden->phase(), LoadState::Shown);
    QTRY_VERIFY(!hidden->loading());
    frame.setVisible(false);

    fx.server.reply(QStringLiteral("GET"), path, 200, figure("after"));
    await(Api::post(QStringLiteral("/things"), json::object {}));
    await(Api::post(QStringLiteral("/things"), json::object {}));
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(hidden->loads, 1);
    QVERIFY(hidden->outdated());
    QCOMPARE(hidden->figure, QStringLiteral("before"));

    frame.setVisible(true);
    QTRY_COMPARE(hidden->figure, QStringLiteral("after"));
    QTRY_VERIFY(!hidden->loading());
    QCOMPARE(hidden->loads, 2);
    QVERIFY(!hidden->outdated());
    // Hidden and shown again with nothing new: nothing to read.
    frame.setVisible(false);
    frame.setVisible(true);
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(hidden->loads, 2);
}

// Changes that come together (and the replay after one) make one load, and
// a page that reloads itself after its change reads once.
void LoadStateTest::signalsOfOneTurnMakeOneLoad()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    Screen shown;
    shown.reload();
    QTRY_VERIFY(shown.phase() == LoadState::Shown && !shown.loading());

    Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/things"));
    Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/things"));
    Q_EMIT Offline::instance()->changesSent({QStringLiteral("/things")});
    LoadState::renewAll();
    QTRY_COMPARE(shown.loads, 2);
    QTRY_VERIFY(!shown.loading());
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(shown.loads, 2);

    // The page's own reload right after its change is the load it needed.
    Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/things"));
    shown.reload();
    QTRY_VERIFY(!shown.loading());
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(shown.loads, 3);
}

// "Məlumatları sinxronla" with nothing queued still reads the page in sight
// again; with changes queued the replay and the button make one load.
void LoadStateTest::syncButtonReloadsThePageInSight()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    Screen shown;
    shown.reload();
    QTRY_VERIFY(shown.phase() == LoadState::Shown && !shown.loading());
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("after"));
    await(SyncBannerState::syncAndRenew());
    QTRY_COMPARE(shown.figure, QStringLiteral("after"));
    QTRY_VERIFY(!shown.loading());
    QCOMPARE(shown.loads, 2);

    fx.server.stop();
    await(Api::post(QStringLiteral("/things"), json::object {}));
    fx.server.restart();
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    await(SyncBannerState::syncAndRenew());
    QCOMPARE(Offline::pending(), 0);
    QTRY_COMPARE(shown.loads, 3);
    QTRY_VERIFY(!shown.loading());
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(shown.loads, 3);
}

// After an outage a page answered from the cache reads again once the server
// answers (here the check of the sync button); one the server answered does not.
void LoadStateTest::shownFromTheCacheReloadsOnceTheServerAnswers()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("kept"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/other"), 200, figure("other"));
    Screen fromCache;
    fromCache.reload();
    QTRY_VERIFY(fromCache.phase() == LoadState::Shown && !fromCache.loading());

    fx.server.stop();
    fromCache.reload();
    QTRY_VERIFY(!fromCache.loading());
    QVERIFY(!Offline::online());
    QCOMPARE(fromCache.figure, QStringLiteral("kept"));
    QCOMPARE(fromCache.loads, 2);

    fx.server.restart();
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("fresh"));
    fireAndForget(Offline::tryServer());
    QTRY_VERIFY(Offline::online());
    Screen online; // loads with the server back, then stays
    online.reload();
    QTRY_COMPARE(fromCache.figure, QStringLiteral("fresh"));
    QTRY_VERIFY(!fromCache.loading() && !online.loading());
    QCOMPARE(fromCache.loads, 3);
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(online.loads, 1);
}

// A renewal that fails (the server errs) leaves what was shown, without the
// error page; the next one shows the answer.
void LoadStateTest::failedRenewalKeepsWhatIsShown()
{
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("before"));
    Screen shown;
    shown.reload();
    QTRY_VERIFY(shown.phase() == LoadState::Shown && !shown.loading());
    fx.server.reply(QStringLiteral("GET"), path, 500, json::object {{"message", "Xəta"}});
    LoadState::renewAll();
    QTRY_COMPARE(shown.loads, 2);
    QTRY_VERIFY(!shown.loading());
    QCOMPARE(shown.phase(), LoadState::Shown);
    QCOMPARE(shown.figure, QStringLiteral("before"));
    fx.server.reply(QStringLiteral("GET"), path, 200, figure("after"));
    LoadState::renewAll();
    QTRY_COMPARE(shown.figure, QStringLiteral("after"));
}

// A state shown from the cache says when what it shows was stored (the
// oldest of its reads, in local time); each load its own reads only, also
// when loads run side by side; once the server answers, nothing.
void LoadStateTest::shownFromTheCacheSaysWhenItWasLoaded()
{
    for (const char *p : {"/things", "/more", "/other", "/list"})
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1") + QLatin1String(p), 200,
            json::object {{"data", json::array {}}});
    Reads a(QStringList {QStringLiteral("/things"), QStringLiteral("/list"), QStringLiteral("/more")});
    Reads b(QStringList {QStringLiteral("/other")});
    a.reload();
    b.reload();
    QTRY_VERIFY(a.phase() == LoadState::Shown && !a.loading() && b.phase() == LoadState::Shown && !b.loading());
    QCOMPARE(a.cachedAtText(), QString());
    QCOMPARE(b.cachedAtText(), QString());
    QSignalSpy told(&a, &LoadState::cachedAtChanged);

    storedAt(QStringLiteral("/things"), "2026-12-17T18:41:05.120");
    storedAt(QStringLiteral("/list"), "2026-12-17T18:40:59.999");
    storedAt(QStringLiteral("/more"), "2026-12-17T18:42:00.000");
    storedAt(QStringLiteral("/other"), "2026-12-16T09:05:00.000");
    fx.server.stop();
    Offline::mark(false);
    // Side by side: the older answer of the other load is not this one's.
    a.reload();
    b.reload();
    QTRY_VERIFY(!a.loading() && !b.loading());
    QCOMPARE(a.phase(), LoadState::Shown);
    QCOMPARE(a.cachedAtText(), QStringLiteral("17.12.2026 18:40 tarixli məlumat"));
    QCOMPARE(b.cachedAtText(), QStringLiteral("16.12.2026 09:05 tarixli məlumat"));
    QCOMPARE(told.size(), 1);

    fx.server.restart();
    fireAndForget(Offline::tryServer());
    QTRY_VERIFY(Offline::online());
    QTRY_COMPARE(a.cachedAtText(), QString());
    QTRY_COMPARE(b.cachedAtText(), QString());
    QVERIFY(!a.loading());
}

void LoadStateTest::keptChangeTheCacheShowsReloadsWhatLoaded_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shownName"); // the first row's name after the change; empty: no load
    QTest::newRow("a customer made offline") << "POST"
                                             << "/customers"
                                             << "Zəncirov Kamal";
    QTest::newRow("a customer edited offline") << "PUT"
                                               << "/customers/3"
                                               << "Zəncirov Kamal";
    QTest::newRow("a change the cache does not show") << "PUT"
                                                      << "/things/3"
                                                      << "";
}

// A change kept in the offline queue that changed what the cache shows (a
// record made offline, a customer edited offline) has what loaded read again,
// once, from the cache; one it does not show reads nothing.
void LoadStateTest::keptChangeTheCacheShowsReloadsWhatLoaded()
{
    QFETCH(QString, method);
    QFETCH(QString, change);
    QFETCH(QString, shownName);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), 200,
        Json::parse(R"({"data":[{"id":3,"full_name":"Əliyev Vüqar"}]})"));
    Screen list(false, QStringLiteral("/customers"));
    Screen form(true, QStringLiteral("/customers"));
    list.reload();
    form.reload();
    QTRY_VERIFY(list.phase() == LoadState::Shown && !list.loading());
    QTRY_VERIFY(form.phase() == LoadState::Shown && !form.loading());

    fx.server.stop();
    QSignalSpy phases(&list, &LoadState::phaseChanged);
    const json::object body {{"full_name", "Zəncirov Kamal"}};
    await(Api::write(method, change, body));
    QCOMPARE(Offline::pending(), 1);
    const int expected = shownName.isEmpty() ? 1 : 2;
    QTRY_COMPARE(list.loads, expected);
    QTRY_VERIFY(!list.loading());
    Waits::drained(); // a renewal would be queued by now
    QCOMPARE(list.loads, expected);
    QCOMPARE(form.loads, 1);
    QCOMPARE(phases.size(), 0); // no progress indicator in between
    const json::value *rows = Json::get(list.answer, "data");
    QVERIFY(rows && rows->is_array() && !rows->as_array().empty());
    QCOMPARE(Json::text(rows->as_array().front(), "full_name"),
        shownName.isEmpty() ? QStringLiteral("Əliyev Vüqar") : shownName);
}

VARNEL_TEST_MAIN(LoadStateTest)
#include "tst_load_state.moc"
