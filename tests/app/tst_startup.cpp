#include <QDir>
#include <QFile>
#include <QSettings>
#include <QQmlComponent>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "startup.h"
#include "db.h"
#include "offline.h"
#include "page_stack.h"
#include "secret_store.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "permissions.h"
#include "waits.h"

namespace {

// What start-up had done by the moment it showed the window.
struct Seen
{
    bool shown = false;
    bool dbOpen = false;
    bool hook = false;
    int pending = -1;
};

QCoro::Task<> runStartup(Seen *seen)
{
    co_await Startup::run([seen] {
        seen->shown = true;
        seen->dbOpen = Db::isOpen();
        seen->hook = Offline::hasSyncHook();
        seen->pending = Offline::pending();
    });
}

// The stored session of a user. Its home frame makes every page of the user's
// entries in the background once it is shown, each loading from the server:
// a test that only needs the frame takes a user with no permission granted,
// whose frame has only its two entries that everyone gets (without a
// permission map a user gets nearly all of them), so that on a loaded machine
// its waits are not spent making pages it never looks at.
void storeSession(bool fewEntries = false)
{
    json::object user = ApiFixture::user();
    if (fewEntries)
        user["permissions"] = json::object {};
    QSettings s;
    s.setValue(QStringLiteral("token"), SecretStore::protect("tok-stored"));
    s.setValue(QStringLiteral("user"), Json::write(user));
    s.sync();
}

// Long enough for a page's transition while the machine is busy elsewhere.
constexpr int busyMachineMs = 20000;

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        await(Db::close());
        Startup::setProblemForTesting(QString());
    }

    void firstStartWithoutSession();
    void storedSessionReplaysInOrder();
    void storedSessionWhileUnreachable();
    void databaseThatCannotOpen();
    void damagedDatabaseIsSetAsideAndSaidOnce();
    void refusedChangeIsShownInRed();
    void firstPage_data();
    void firstPage();
    void fullPageShowsTheSyncBanner();
};

void StartupTest::firstStartWithoutSession()
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    Seen seen;
    await(runStartup(&seen));
    QVERIFY(seen.shown);
    QVERIFY(seen.dbOpen);
    QVERIFY(seen.hook);
    QCOMPARE(seen.pending, 0);
    QVERIFY(QFile::exists(Db::filePath()));
    QVERIFY(Waits::quiet(fx.server)); // what the start-up sent at once has come
    QVERIFY(fx.server.requests().isEmpty()); // no refresh, no replay
    QVERIFY(Startup::instance()->problem().isEmpty());
}

void StartupTest::storedSessionReplaysInOrder()
{
    await(Db::init());
    for (const char *path : {"/contracts/1", "/contracts/2"})
        await(Db::enqueue(QueuedChange::fromMap(
            json::object {{"method", "DELETE"}, {"path", path}, {"body", nullptr}, {"tmp", nullptr}})));
    await(Db::close());
    storeSession();
    QSettings().setValue(QStringLiteral("mod_kassa"), false);
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/me"), 200, json::parse(R"({"data":{"id":4,"name":"Təzə ad"}})"));
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/contracts/*"), Reply::empty(204));

    Seen seen;
    await(runStartup(&seen));
    QVERIFY(seen.shown);
    QCOMPARE(seen.pending, 2); // counted before the window shows
    QVERIFY(!Permissions::moduleOn(QStringLiteral("kassa")));
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-stored"));
    QTRY_COMPARE(Offline::pending(), 0);
    QTRY_COMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Təzə ad"));
    QStringList deletes;
    for (const auto &r : fx.server.requests(QStringLiteral("DELETE"), {}))
        deletes << r.path;
    QCOMPARE(deletes, (QStringList {"/api/v1/contracts/1", "/api/v1/contracts/2"}));
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), {}).first().header("Authorization"),
        QByteArray("Bearer tok-stored"));
}

void StartupTest::storedSessionWhileUnreachable()
{
    await(Db::init());
    await(Db::enqueue(QueuedChange::fromMap(
        json::object {{"method", "DELETE"}, {"path", "/contracts/1"}, {"body", nullptr}, {"tmp", nullptr}})));
    await(Db::close());
    storeSession();
    fx.server.stop();
    Seen seen;
    await(runStartup(&seen));
    QVERIFY(seen.shown);
    QTRY_VERIFY(!Offline::online());
    QTRY_VERIFY(!Offline::syncing());
    QCOMPARE(Offline::pending(), 1);
    QCOMPARE(Json::text(*Session::user(), "name"), QStringLiteral("Tural İsmayılov")); // the refresh failed silently
}

void StartupTest::databaseThatCannotOpen()
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString broken = TestEnv::dataDir() + QStringLiteral("/startup-broken");
    qputenv("XDG_DATA_HOME", QFile::encodeName(broken));
    QDir().mkpath(Db::filePath()); // a folder where the file should be
    Seen seen;
    await(runStartup(&seen));
    qputenv("XDG_DATA_HOME", saved);
    QVERIFY(seen.shown);
    QVERIFY(!seen.dbOpen);
    QVERIFY(seen.hook);
    QVERIFY(Startup::instance()->problem().startsWith(QStringLiteral("Lokal verilənlər bazası açılmadı")));

    // The window opens and says why.
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { }")));
    QObject *dialog = h.window()->findChild<QObject *>(QStringLiteral("startupProblem"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

void StartupTest::damagedDatabaseIsSetAsideAndSaidOnce()
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    {
        QFile f(Db::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'z')); // overwritten: no database in it
    }
    Seen seen;
    await(runStartup(&seen));
    QVERIFY(seen.shown);
    QVERIFY(seen.dbOpen); // a new one, so the cache and the queue work
    const QString kept = Db::damagedFileKeptAs();
    QVERIFY(QFile::exists(kept));
    const QString problem = Startup::instance()->problem();
    QCOMPARE(problem, Startup::damagedDatabaseText(kept));
    // In words: the kept file by name, and that what waited in it was not sent.
    QVERIFY(problem.contains(QDir::toNativeSeparators(kept)));
    QVERIFY(problem.contains(QStringLiteral("serverə göndərilmədi")));
    QVERIFY(!problem.contains(QLatin1String("DatabaseException")));

    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { }")));
    QObject *dialog = h.window()->findChild<QObject *>(QStringLiteral("startupProblem"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    VERIFY_NO_QML_WARNINGS(h);

    // The next start opens the new file and says nothing.
    await(Db::close());
    Seen again;
    await(runStartup(&again));
    QVERIFY(again.dbOpen);
    QVERIFY(Startup::instance()->problem().isEmpty());
    QFile::remove(kept);
}

void StartupTest::refusedChangeIsShownInRed()
{
    await(Db::init());
    await(Db::enqueue(QueuedChange::fromMap(
        json::object {{"method", "DELETE"}, {"path", "/contracts/9"}, {"body", nullptr}, {"tmp", nullptr}})));
    await(Db::close());
    storeSession();
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/contracts/9"),
        Reply::json(422, json::object {{"message", "Müqavilə artıq bağlanıb"}}));
    const int before = int(ToastQueue::instance()->posted().size());
    Seen seen;
    await(runStartup(&seen));
    QTRY_COMPARE(Offline::pending(), 0);
    QTRY_COMPARE(int(ToastQueue::instance()->posted().size()), before + 1);
    const auto last = ToastQueue::instance()->posted().last();
    QCOMPARE(last.text, QStringLiteral("Müqavilə artıq bağlanıb"));
    QVERIFY(last.error);
}

void StartupTest::firstPage_data()
{
    QTest::addColumn<bool>("session");
    QTest::addColumn<QString>("page");
    QTest::newRow("no token") << false << "LoginScreen";
    QTest::newRow("token") << true << "HomeScreen";
}

void StartupTest::firstPage()
{
    QFETCH(bool, session);
    QFETCH(QString, page);
    if (session)
        storeSession(true);
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {{"data", json::array()}});
    Seen seen;
    await(runStartup(&seen));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { }")));
    QCOMPARE(h.window()->title(), QStringLiteral("Varnel Rorozuv"));
    QQuickItem *stack = Ui::item(h.window(), QStringLiteral("pageStack"));
    QVERIFY(stack);
    auto *current = stack->property("currentItem").value<QQuickItem *>();
    QVERIFY(current);
    QCOMPARE(current->objectName(), page);
    VERIFY_NO_QML_WARNINGS(h);
}

// A page pushed over the home frame (the contract page after a payment queued
// on it) shows what waits, as the frame does under its header.
void StartupTest::fullPageShowsTheSyncBanner()
{
    storeSession(true);
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {{"data", json::array()}});
    Seen seen;
    await(runStartup(&seen));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { }")));
    QQuickItem *stack = Ui::item(h.window(), QStringLiteral("pageStack"));
    QQuickItem *banner = Ui::item(h.window(), QStringLiteral("pageSyncBanner"));
    QVERIFY(stack && banner);
    QTRY_VERIFY_WITH_TIMEOUT(stack->property("currentItem").value<QQuickItem *>(), busyMachineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), busyMachineMs);

    // The server goes away (the home frame's own loads fail from now on) and a payment waits.
    fx.server.stop();
    await(Offline::enqueue(QueuedChange::fromMap(json::object {
        {"method", "POST"}, {"path", "/contracts/7/payments"}, {"body", json::object {{"amount", 120}}}})));
    Offline::mark(false);
    QCOMPARE(Offline::pending(), 1);
    // The home frame has its own banner: the window's stays hidden.
    QVERIFY(!banner->isVisible());

    QQmlComponent page(&h.engine());
    page.setData("import QtQuick.Controls\nPage { objectName: \"fullPage\" }", QUrl());
    PageStack::instance()->push(&page);
    QQuickItem *pushed = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (pushed = Ui::item(h.window(), QStringLiteral("fullPage"))) && pushed->isVisible(), busyMachineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), busyMachineMs);
    QVERIFY(banner->isVisible());
    QCOMPARE(Ui::text(Ui::item(banner, QStringLiteral("syncBannerText"))),
        QStringLiteral("Oflayn rejim · 1 əməliyyat gözləyir (internet gələndə sinxron olunacaq)"));
    // Above the page, not over its header.
    QVERIFY(banner->height() > 0);
    QCOMPARE(pushed->mapToScene(QPointF(0, 0)).y(), banner->height());

    // Reachable as far as the program knows, the change still waiting: the banner offers the replay.
    Offline::mark(true);
    QVERIFY(banner->isVisible());
    QVERIFY(Ui::item(banner, QStringLiteral("syncNowButton"))->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!Offline::syncing(), busyMachineMs);

    PageStack::instance()->pop();
    QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), busyMachineMs);
    QVERIFY(!banner->isVisible());
    QCOMPARE(stack->y(), 0.0);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
