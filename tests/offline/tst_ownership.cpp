// What one user loaded or queued on a shared computer never reaches another.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "password_verifier.h"
#include "qml_harness.h"
#include "secret_store.h"
#include "sync_banner_state.h"
#include "test_env.h"
#include "user_input.h"
#include "session.h"

namespace {

QString P(const char *path) { return QStringLiteral("/api/v1") + QLatin1String(path); }

const QString ownerEmail = QStringLiteral("owner@varnel.az");
const QString cashierEmail = QStringLiteral("cashier@varnel.az");

json::object owner()
{
    json::object u = ApiFixture::user(true, true);
    u["id"] = 1;
    u["email"] = ownerEmail.toStdString();
    return u;
}

json::object cashier() { return ApiFixture::user(); } // id 4, branch 1 only

// An online sign-in through the fake server's scripted answer.
void signInOnline(ApiFixture &fx, const json::object &user, const QString &email, const QString &token)
{
    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(200, json::object {{"token", token.toStdString()}, {"user", user}}));
    await(Api::login(email, QStringLiteral("demo1234")));
    fx.server.clearRequests();
}

// The list shows whose token and which branch the server answered for.
Reply listFor(const RecordedRequest &req)
{
    const QByteArray branch = req.header("X-Branch-Id");
    json::object row {{"token", QString::fromLatin1(req.header("Authorization").mid(7)).toStdString()},
        {"branch", branch.isEmpty() ? "all" : branch.toStdString()}};
    return Reply::json(200, json::object {{"data", json::array {row}}});
}

QString seen(const json::value &list)
{
    const json::value &row = Json::get(list, "data")->as_array().at(0);
    return Json::text(row, "token") + QLatin1Char('@') + Json::text(row, "branch");
}

QString offlineRead(std::optional<qint64> branch)
{
    Session::setBranchId(branch);
    try {
        return seen(await(Api::get(QStringLiteral("/contracts"))).whole());
    } catch (const NetworkError &) {
        return QStringLiteral("nothing");
    }
}

json::object change(const char *method, const char *path, json::value body = nullptr)
{
    return json::object {{"method", method}, {"path", path}, {"body", body}, {"tmp", nullptr}};
}

// The queue as "owner method path" lines.
QStringList ownedQueue()
{
    QStringList out;
    for (const auto &c : await(Db::getQueue()))
        out << Json::text(c, "owner", QStringLiteral("-")) + QLatin1Char(' ') + Json::text(c, "method")
                + QLatin1Char(' ') + Json::text(c, "path");
    return out;
}

// A second connection to the file, as another program would open it.
struct RawDb
{
    sqlite3 *h = nullptr;
    RawDb() { sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &h); }
    ~RawDb() { sqlite3_close(h); }
    QStringList column(const char *sql)
    {
        QStringList out;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }
    void exec(const QString &sql) { sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
};

// The file as the first version of the program left it: its three tables,
// two queued changes, a cached list and the offline sign-in data of one user.
void writeVersion1File()
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    const QString verifier = PasswordVerifier::hash(Db::credentialSecret(cashierEmail, QStringLiteral("demo1234")));
    RawDb raw;
    raw.exec(QStringLiteral(
        "CREATE TABLE api_cache (key TEXT PRIMARY KEY, data TEXT NOT NULL, updated_at TEXT NOT NULL);"
        "CREATE TABLE mutation_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT NOT NULL, "
        "path TEXT NOT NULL, body TEXT, tmp TEXT);"
        "CREATE TABLE credentials (email TEXT PRIMARY KEY, password_hash TEXT NOT NULL, user_data TEXT NOT NULL, "
        "token TEXT NOT NULL);"
        "INSERT INTO api_cache VALUES ('/contracts', '{\"data\":[]}', '2024-03-05T10:00:00.000');"
        "INSERT INTO mutation_queue (method, path, body, tmp) VALUES "
        "('POST', '/contracts/5/payments', '{\"amount\":120.5}', NULL), ('DELETE', '/contracts/6', NULL, NULL);"
        "INSERT INTO credentials VALUES ('%1', '%2', '%3', '%4');"
        "PRAGMA user_version=1;")
                 .arg(cashierEmail, verifier, Json::write(cashier()), SecretStore::protect("tok-old")));
}

QByteArray rawFileBytes()
{
    QByteArray all;
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile f(Db::filePath() + suffix);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

class OwnershipTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        Offline::setSyncHook([] { return Api::sync(); });
    }

    void cacheAnswersEachUserAndBranchWithItsOwnReads();
    void queueOfTwoUsersReplayedUnderEach();
    void othersChangesAreCountedNeverSent();
    void replayStopsWhenTheSessionChanges();
    void upgradeKeepsQueuedChanges_data();
    void upgradeKeepsQueuedChanges();
    void offlineStaffAnswerHoldsNoPassword();
    void offlineRecordHoldsNoSecretKey();
};

void OwnershipTest::cacheAnswersEachUserAndBranchWithItsOwnReads()
{
    fx.server.handle(QStringLiteral("GET"), P("/contracts"), listFor);
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    for (const std::optional<qint64> branch :
        {std::optional<qint64>(), std::optional<qint64>(1), std::optional<qint64>(2)}) {
        Session::setBranchId(branch);
        await(Api::get(QStringLiteral("/contracts")));
    }
    await(Api::logout());
    signInOnline(fx, cashier(), cashierEmail, QStringLiteral("tok-cashier"));
    await(Api::get(QStringLiteral("/contracts")));

    fx.server.stop();
    QCOMPARE(offlineRead(std::nullopt), QStringLiteral("tok-cashier@all"));
    QCOMPARE(offlineRead(2), QStringLiteral("nothing")); // the owner's read of branch 2 is not the cashier's

    // The owner, signed in offline after the cashier: only what the owner read, branch by branch.
    await(Api::logout());
    await(Api::login(ownerEmail, QStringLiteral("demo1234")));
    QCOMPARE(offlineRead(std::nullopt), QStringLiteral("tok-owner@all"));
    QCOMPARE(offlineRead(1), QStringLiteral("tok-owner@1"));
    QCOMPARE(offlineRead(2), QStringLiteral("tok-owner@2"));
    QCOMPARE(offlineRead(3), QStringLiteral("nothing"));

    // The table keeps its shape; the key carries the scope (under its keyed
    // name). Nothing went at sign-out.
    {
        RawDb raw;
        QCOMPARE(raw.column("SELECT name FROM pragma_table_info('api_cache') ORDER BY cid"),
            (QStringList {"key", "data", "updated_at"}));
        QStringList keys;
        for (const char *key : {"1|*|/contracts", "1|1|/contracts", "1|2|/contracts", "4|*|/contracts"})
            keys.append(SecretStore::keyedName(QString::fromLatin1(key)));
        keys.sort();
        QCOMPARE(raw.column("SELECT key FROM api_cache ORDER BY key"), keys);
    }

    // After a restart, still offline, the cashier finds the cashier's data.
    await(Api::logout());
    await(Db::close());
    TestEnv::restartRequestLayer();
    Offline::resetForTesting();
    Session::load();
    await(Offline::init());
    await(Api::login(cashierEmail, QStringLiteral("demo1234")));
    QCOMPARE(offlineRead(std::nullopt), QStringLiteral("tok-cashier@all"));
}

void OwnershipTest::queueOfTwoUsersReplayedUnderEach()
{
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    await(Api::logout());
    signInOnline(fx, cashier(), cashierEmail, QStringLiteral("tok-cashier"));
    fx.server.stop();

    // The cashier queues two changes, signs out; the owner, offline, queues one.
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 50}}));
    await(Api::del(QStringLiteral("/contracts/6")));
    QCOMPARE(Offline::pending(), 2);
    await(Api::logout());
    QCOMPARE(Offline::pending(), 0);
    await(Api::login(ownerEmail, QStringLiteral("demo1234")));
    QCOMPARE(Offline::pending(), 0);
    await(Api::post(QStringLiteral("/contracts/7/payments"), json::object {{"amount", 70}}));
    QCOMPARE(Offline::pending(), 1);
    SyncBannerState shell;
    QCOMPARE(
        shell.bannerText(), QStringLiteral("Oflayn rejim · 1 əməliyyat gözləyir (internet gələndə sinxron olunacaq)"));
    QCOMPARE(ownedQueue(),
        (QStringList {"4 POST /contracts/5/payments", "4 DELETE /contracts/6", "1 POST /contracts/7/payments"}));

    // The owner's replay sends the owner's change only, with the owner's token.
    fx.server.restart();
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 1);
    QCOMPARE(fx.server.requests()[0].path, P("/contracts/7/payments"));
    QCOMPARE(fx.server.requests()[0].header("Authorization"), QByteArray("Bearer tok-owner"));
    QCOMPARE(Offline::pending(), 0);
    QCOMPARE(ownedQueue(), (QStringList {"4 POST /contracts/5/payments", "4 DELETE /contracts/6"}));

    // The cashier's wait, untouched, until the cashier signs in again: then
    // they go at once, without a press.
    await(Api::logout());
    fx.server.clearRequests();
    QCOMPARE(shell.badgeText(), QString());
    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(200, json::object {{"token", "tok-cashier-2"}, {"user", cashier()}}));
    await(Api::login(cashierEmail, QStringLiteral("demo1234")));
    QTRY_VERIFY(ownedQueue().isEmpty());
    QTRY_COMPARE(Offline::pending(), 0);
    QTRY_VERIFY(!Offline::syncing());
    QList<RecordedRequest> sent;
    for (const auto &r : fx.server.requests())
        if (r.path != P("/login"))
            sent.append(r);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].path, P("/contracts/5/payments"));
    QCOMPARE(sent[1].path, P("/contracts/6"));
    for (const auto &r : sent)
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-cashier-2"));
}

// The owner signs in where the cashier left two payments queued: the banner
// says that two of another user's wait, and no more; nothing of them is sent.
void OwnershipTest::othersChangesAreCountedNeverSent()
{
    signInOnline(fx, cashier(), cashierEmail, QStringLiteral("tok-cashier"));
    fx.server.stop();
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 200}}));
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 50}}));
    SyncBannerState shell;
    QCOMPARE(Offline::pending(), 2);
    QCOMPARE(Offline::othersPending(), 0); // the cashier's own
    QCOMPARE(shell.othersText(), QString());
    await(Api::logout());
    QCOMPARE(Offline::othersPending(), 0); // nobody signed in: no banner to show them in

    fx.server.restart();
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    QTRY_COMPARE(Offline::othersPending(), 2);
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(Offline::online());
    QVERIFY(shell.bannerShown());
    QCOMPARE(shell.bannerText(), QString());
    QCOMPARE(shell.othersText(),
        QStringLiteral("Başqa istifadəçinin 2 əməliyyatı gözləyir (o yenidən daxil olanda göndəriləcək)"));
    QVERIFY(!shell.bannerOffersSync());
    QCOMPARE(shell.badgeText(), QString());

    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("SyncBanner { width: 900 }"), 900, 100));
    QQuickItem *banner = Ui::item(h.window(), QStringLiteral("syncBanner"));
    QTRY_VERIFY(banner && banner->isVisible() && banner->height() > 0);
    QQuickItem *others = Ui::item(h.window(), QStringLiteral("syncBannerOthersText"));
    QVERIFY(others->isVisible());
    QCOMPARE(Ui::text(others), shell.othersText());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("syncBannerText"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("syncNowButton"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);

    // A replay of the owner's sends none of them.
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 0);
    QCOMPARE(Offline::othersPending(), 2);

    // The owner's own change joins the banner's first line; the count of the
    // cashier's stays apart.
    fx.server.stop();
    await(Api::del(QStringLiteral("/contracts/9")));
    QCOMPARE(Offline::pending(), 1);
    QCOMPARE(Offline::othersPending(), 2);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("syncBannerText"))->isVisible());
    QVERIFY(others->isVisible());

    // Once the cashier is back, the two go, and the owner's one waits in turn.
    fx.server.restart();
    await(Api::logout());
    fx.server.clearRequests();
    fx.server.replyOnce(QStringLiteral("POST"), P("/login"),
        Reply::json(200, json::object {{"token", "tok-cashier-2"}, {"user", cashier()}}));
    await(Api::login(cashierEmail, QStringLiteral("demo1234")));
    QTRY_COMPARE(Offline::pending(), 0);
    QTRY_VERIFY(!Offline::syncing());
    QTRY_COMPARE(Offline::othersPending(), 1);
    QCOMPARE(shell.othersText(),
        QStringLiteral("Başqa istifadəçinin 1 əməliyyatı gözləyir (o yenidən daxil olanda göndəriləcək)"));
}

void OwnershipTest::replayStopsWhenTheSessionChanges()
{
    signInOnline(fx, cashier(), cashierEmail, QStringLiteral("tok-cashier"));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/1"))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/2"))));
    // The first change's answer comes once the session has changed.
    const auto answer = std::make_shared<ReplyGate>();
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/1"), Reply::empty(204).heldBy(answer));
    fx.server.reply(QStringLiteral("DELETE"), P("/contracts/2"), Reply::empty(204));
    fx.server.reply(QStringLiteral("POST"), P("/logout"), 200, json::object {});
    auto replay = Api::sync();
    QTRY_COMPARE(fx.server.requests().size(), 1);
    // Another user signs in while the first change is on its way.
    await(Api::logout());
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    answer->open();
    await(std::move(replay));
    QVERIFY(fx.server.requests(QStringLiteral("DELETE"), P("/contracts/2")).isEmpty());
    QCOMPARE(ownedQueue(), QStringList {"4 DELETE /contracts/2"});
    QCOMPARE(Offline::pending(), 0);
}

void OwnershipTest::upgradeKeepsQueuedChanges_data()
{
    QTest::addColumn<bool>("signedIn"); // a session held when the new version starts
    QTest::newRow("signed in at the upgrade") << true;
    QTest::newRow("signed out at the upgrade") << false;
}

void OwnershipTest::upgradeKeepsQueuedChanges()
{
    QFETCH(bool, signedIn);
    await(Db::close());
    writeVersion1File();
    if (signedIn) {
        QSettings s;
        s.setValue(QStringLiteral("token"), SecretStore::protect("tok-old"));
        s.setValue(QStringLiteral("user"), Json::write(cashier()));
        s.sync();
    }
    Session::load();
    await(Offline::init());

    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(2));
    QCOMPARE(Json::integer(q[0], "id"), std::optional<qint64>(1));
    QCOMPARE(Json::text(q[0], "path"), QStringLiteral("/contracts/5/payments"));
    QCOMPARE(Json::write(q[0].as_object().at("body")), QStringLiteral(R"({"amount":1.205E2})"));
    QVERIFY(!q[1].as_object().contains("body"));
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QVERIFY(uuid.match(Json::text(q[0], "idempotency_key")).hasMatch());
    QVERIFY(Json::text(q[0], "idempotency_key") != Json::text(q[1], "idempotency_key"));
    RawDb raw;
    QCOMPARE(raw.column("PRAGMA user_version"), QStringList {QString::number(Db::schemaVersion)});
    QVERIFY(!rawFileBytes().contains("$argon2id$")); // the verifier is protected now

    if (signedIn) {
        QTRY_COMPARE(Offline::pending(), 2);
        QCOMPARE(ownedQueue(), (QStringList {"4 POST /contracts/5/payments", "4 DELETE /contracts/6"}));
    } else {
        // Nobody to give them to yet: they wait for the next user who signs in.
        QCOMPARE(Offline::pending(), 0);
        QCOMPARE(ownedQueue(), (QStringList {"- POST /contracts/5/payments", "- DELETE /contracts/6"}));
        fx.server.stop();
        await(Api::login(cashierEmail, QStringLiteral("demo1234"))); // the old verifier still serves
        QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-old"));
        QCOMPARE(Offline::pending(), 2);
        fx.server.restart();
    }

    // Replayed with the keys they got at the upgrade.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});
    await(Api::sync());
    const auto sent = fx.server.requests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].header("Idempotency-Key"), QByteArray(Json::text(q[0], "idempotency_key").toLatin1()));
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok-old"));
    QVERIFY(ownedQueue().isEmpty());
}

void OwnershipTest::offlineStaffAnswerHoldsNoPassword()
{
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    fx.server.reply(QStringLiteral("GET"), P("/staff"), 200, json::parse(R"({"data":[]})"));
    await(Api::get(QStringLiteral("/staff")));
    fx.server.stop();
    const json::object body {{"name", "Nigar"}, {"email", "n@varnel.az"}, {"password", "Sirr-4242"}};
    const json::value answer = await(Api::post(QStringLiteral("/staff"), body)).answer;
    QVERIFY(Json::isTrue(answer, "_offline"));
    QCOMPARE(Json::text(answer, "name"), QStringLiteral("Nigar"));
    QVERIFY(!Json::get(answer, "password"));
    const json::value cached = *await(Offline::readCache(QStringLiteral("/staff")));
    QVERIFY(!Json::get(Json::get(cached, "data")->as_array().at(0), "password"));
    // The change itself keeps it, protected, for the server.
    const json::array q = await(Db::getQueue());
    QCOMPARE(Json::text(q[0].as_object().at("body"), "password"), QStringLiteral("Sirr-4242"));
    QVERIFY(!rawFileBytes().contains("Sirr-4242"));
}

// Not only the password keys: every key that names a secret stays out of the
// record made offline and of the cache, and only the queued change keeps it.
void OwnershipTest::offlineRecordHoldsNoSecretKey()
{
    signInOnline(fx, owner(), ownerEmail, QStringLiteral("tok-owner"));
    fx.server.reply(QStringLiteral("GET"), P("/customers"), 200, json::parse(R"({"data":[]})"));
    await(Api::get(QStringLiteral("/customers")));
    fx.server.stop();
    const json::object body {
        {"first_name", "Aysel"}, {"telegram_token", "Tg-7788"}, {"meta", json::object {{"ApiSecret", "Sr-5566"}}}};
    const WriteResult result = await(Api::post(QStringLiteral("/customers"), body));
    QVERIFY(result.queued);
    const json::value *record = Json::get(result.answer, "data");
    QVERIFY(record);
    QCOMPARE(Json::text(*record, "first_name"), QStringLiteral("Aysel"));
    QVERIFY(!Json::get(*record, "telegram_token"));
    QCOMPARE(Json::write(*Json::get(*record, "meta")), QStringLiteral("{}"));
    const json::value cached = *await(Offline::readCache(QStringLiteral("/customers")));
    QVERIFY(!Json::get(Json::get(cached, "data")->as_array().at(0), "telegram_token"));
    const json::array q = await(Db::getQueue());
    QCOMPARE(Json::text(q[0].as_object().at("body"), "telegram_token"), QStringLiteral("Tg-7788"));
    Db::finishPending();
    QVERIFY(!rawFileBytes().contains("Tg-7788"));
    QVERIFY(!rawFileBytes().contains("Sr-5566"));
}

VARNEL_TEST_MAIN(OwnershipTest)
#include "tst_ownership.moc"
