/*
 * Puts the program's process-wide state back to a known start between tests and signs it in
 * through its own login call. The constructor only starts the fake server and points the program
 * at it; reset() does the rest, so it comes before signIn(), which scripts an answer on that
 * server. signInTo() runs reset() itself and then switches to the demo server.
 */
#include "api_fixture.h"
#include "api.h"
#include "transport.h"
#include "db.h"
#include "demo_server.h"
#include "toasts.h"
#include "offline.h"
#include "network_monitor.h"
#include "qml_harness.h"
#include "test_env.h"

#include <QFile>
#include <QSettings>

ApiFixture::ApiFixture()
{
    server.start();
    QmlHarness::useServer(server);
}

ApiFixture::~ApiFixture()
{
    // A test ends without the main event loop, which would finish the writes
    // still waiting when it stops: they are finished here.
    Db::finishPending();
    Transport::setTimeoutForTesting(TestEnv::requestTimeout);
}

void ApiFixture::reset(std::chrono::milliseconds timeout)
{
    // A test may have stopped the server to play an unreachable one, as the queued cases of the
    // send tests do.
    if (!server.isListening())
        server.restart();
    server.clearRoutes();
    server.clearRequests();
    // Repeated here because signInTo() may have left the program pointed at a demo server.
    QmlHarness::useServer(server);
    {
        QSettings s;
        s.clear();
        s.sync();
    }
    Api::resetForTesting();
    Offline::resetForTesting();
    Transport::setTimeoutForTesting(timeout);
    // No check of a silent server beside the requests a test counts, unless
    // the test asks for it.
    Transport::setCheckTimesForTesting(std::nullopt, Transport::checkTimeout());
    monitor = new ManualNetworkMonitor;
    NetworkMonitor::install(monitor);
    // The database is closed before its files go and opened again after. SQLite keeps recent
    // writes in the -wal file, so all three names are removed together.
    await(Db::close());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    await(Db::init());
}

void ApiFixture::useShortTimeout() { Transport::setTimeoutForTesting(shortTimeout); }

json::object ApiFixture::user(bool owner, bool allBranches)
{
    json::object u;
    u["id"] = 4;
    u["name"] = "Tural İsmayılov";
    u["email"] = "cashier@varnel.az";
    u["role"] = owner ? "owner" : "cashier";
    u["branch"] = json::object {{"id", 1}, {"name", "Mərkəz filialı"}};
    u["abilities"] = json::object {{"is_owner", owner}, {"all_branches", allBranches}};
    return u;
}

void ApiFixture::signIn(const json::object &user, const QString &token)
{
    // The answer serves one login only and must be in place before the call below.
    server.replyOnce(QStringLiteral("POST"), QStringLiteral("/api/v1/login"),
        Reply::json(200, json::object {{"token", token.toStdString()}, {"user", user}}));
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
    // Drops the login from the record, so a test that counts requests starts at zero.
    server.clearRequests();
}

QStringList ApiFixture::queueLines()
{
    QStringList out;
    for (const auto &c : await(Db::getQueue()))
        out << Json::text(c, "method") + QLatin1Char(' ') + Json::text(c, "path");
    return out;
}

void ApiFixture::signInTo(DemoServer &demo, const QString &email)
{
    reset();
    // Must follow reset(), which points the program at the fake server.
    QmlHarness::useServer(demo.http());
    await(Api::login(email, QStringLiteral("demo1234")));
    Toasts::clear();
}
