/*
 * Drives the local database through its public calls and checks the outcome twice: through those
 * calls, and through a second SQLite connection or the raw file bytes. Changes go in as JSON maps,
 * are queued, and come back as JSON or as counts; the same file also holds cached answers, sign-in
 * data and refused changes. Most tests start by closing the database, deleting its files and
 * opening it anew, so row ids begin at 1 and can be written as literals. Damage, full disks,
 * foreign writes and an old schema are produced from outside, then the database is asked what it
 * makes of them.
 */
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

#include "async.h"
#include "db.h"
#include "errors.h"
#include "password_verifier.h"
#include "secret_store.h"
#include "test_env.h"

namespace {

// Everything the database wrote to disk, main file and write-ahead log.
QByteArray rawFileBytes()
{
    // In write-ahead mode a fresh commit can sit in the -wal file alone, so a search for plain
    // text in the main file only could miss it. A file that is absent or can't be opened adds
    // nothing to the result.
    QByteArray all;
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile f(Db::filePath() + suffix);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// A second connection to the file, as another program would open it.
struct RawDb
{
    sqlite3 *h = nullptr;
    // sqlite3_open creates the file when it is missing; the upgrade test builds its old database
    // that way. The handle lives as long as the object, so the braces around a RawDb in the tests
    // decide when the second connection goes away.
    RawDb() { sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &h); }
    ~RawDb() { sqlite3_close(h); }
    // Gives the first column of each row as text. SQL NULL comes out as an empty string. The loop
    // stops at anything that is not a row, so a query that fails gives an empty list just like one
    // that finds nothing; keep that in mind when a test expects emptiness.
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
    // Runs several statements separated by semicolons, as the upgrade test needs. The result is
    // dropped, so a failing statement shows only in the checks that follow.
    void exec(const char *sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
};

// Builds the map that QueuedChange::fromMap takes. A missing body or tmp is written as JSON null,
// not left out; a test that needs the key to be absent builds its own map. An owner is added by
// the caller.
json::object change(const char *method, const char *path, json::value body = nullptr, const char *tmp = nullptr)
{
    json::object c;
    c["method"] = method;
    c["path"] = path;
    c["body"] = body;
    if (tmp)
        c["tmp"] = tmp;
    else
        c["tmp"] = nullptr;
    return c;
}

// Close comes first, so that the files are no longer in use when they are deleted. The log and its
// index have to go with the main file: left behind, they would lie beside a new database they do
// not belong to. Removing a file that does not exist merely returns false.
void reopenFresh()
{
    await(Db::close());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    await(Db::init());
}

} // namespace

// QtTest runs the slots in the order they are declared, and they share one database file. The
// first needs a database that has not been opened and a file that does not exist yet, so it has to
// stay first; the second expects to create that file. The later ones bring the database to a known
// state themselves.
class DbTest : public QObject
{
    Q_OBJECT
    int m_writesEnded = 0;

    // A cache write fired and forgotten, as a list's reload does it.
    QCoro::Task<> write(QString key, QByteArray text)
    {
        // Key and text are taken by value, so the coroutine frame owns them while it is suspended
        // and the caller's temporaries may go. The counter moves only once the database call has
        // come back; a write left hanging would be missing from it.
        co_await Db::cacheText(key, std::move(text));
        ++m_writesEnded;
    }

private Q_SLOTS:
    void closedDatabaseAnswersEmpty();
    void freshComputer();
    void cacheKeepsOneRowPerKey();
    void writesEndWhenTheEventLoopStops();
    void queueOrderBodiesAndIds();
    void deleteIsQueuedWithoutBody();
    void queuedBodiesAreSealed_data();
    void queuedBodiesAreSealed();
    void damagedRowsAreSetAside();
    void queueCountFollowsEveryChange();
    void removalAnswersTheExactCount();
    void offlineCredentials();
    void openFailureLeavesDatabaseClosed();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void storageFailuresInWords();
    void queuedChangeSurvivesKill();
    void upgradeFromVersion2KeepsTheQueue();
};

void DbTest::closedDatabaseAnswersEmpty()
{
    // While closed, writes return without throwing and reads answer 0, nothing or an empty list.
    // The last check shows that none of these calls created the file on the side.
    QVERIFY(!Db::isOpen());
    await(Db::cacheResponse(QStringLiteral("/x"), QStringLiteral("{}")));
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/x", json::object {{"a", 1}}))));
    await(Db::saveCredentials(QStringLiteral("a@b"), QStringLiteral("v"), QStringLiteral("{}"), QStringLiteral("t")));
    QCOMPARE(await(Db::queueCount()), 0);
    QVERIFY(!await(Db::readCache(QStringLiteral("/x"))));
    QVERIFY(await(Db::getQueue()).empty());
    QVERIFY(!await(Db::verifyCredentials(QStringLiteral("a@b"), QStringLiteral("p"))));
    QVERIFY(!QFile::exists(Db::filePath()));
}

void DbTest::freshComputer()
{
    await(Db::init());
    QVERIFY(Db::isOpen());
    QVERIFY(QFile::exists(Db::filePath()));
    QVERIFY(Db::filePath().endsWith(QLatin1String("/varnel_rorozuv.db")));
    QCOMPARE(await(Db::queueCount()), 0);
    QVERIFY(!await(Db::readCache(QStringLiteral("/contracts"))));
    QVERIFY(await(Db::getQueue()).empty());

    RawDb raw;
    // The schema version is kept in SQLite's own user_version field; the upgrade test relies on
    // the same field to mark an older file.
    QCOMPARE(raw.column("PRAGMA user_version"), QStringList {QString::number(Db::schemaVersion)});
    // Row order in sqlite_master follows creation, so this fixes the order of the tables as well
    // as their names. The sqlite_ filter leaves out internal tables such as the one AUTOINCREMENT
    // brings along.
    QCOMPARE(
        raw.column("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
        (QStringList {QStringLiteral("api_cache"), QStringLiteral("mutation_queue"), QStringLiteral("credentials"),
            QStringLiteral("refused_changes")}));
    // Write-ahead mode is stored in the file itself, which is why a second connection reports it
    // too.
    QCOMPARE(raw.column("PRAGMA journal_mode"), QStringList {QStringLiteral("wal")});

    // A second start on the same file keeps what is there.
    await(Db::cacheResponse(QStringLiteral("/keep"), QStringLiteral("[1]")));
    await(Db::close());
    await(Db::init());
    QCOMPARE(await(Db::readCache(QStringLiteral("/keep"))).value_or(QString()), QStringLiteral("[1]"));
}

void DbTest::cacheKeepsOneRowPerKey()
{
    reopenFresh();
    // The key is the whole path with its query, escapes included. The same path without the query
    // is therefore a miss, as the check after the two writes shows.
    const QString key = QStringLiteral("/contracts?status=active&q=%C9%99");
    await(Db::cacheResponse(key, QStringLiteral("{\"data\":[1]}")));
    await(Db::cacheResponse(key, QStringLiteral("{\"data\":[2]}")));
    QCOMPARE(await(Db::readCache(key)).value_or(QString()), QStringLiteral("{\"data\":[2]}"));
    QVERIFY(!await(Db::readCache(QStringLiteral("/contracts"))));

    RawDb raw;
    // Two writes under one key leave one row: the second replaces the first and adds none.
    QCOMPARE(raw.column("SELECT COUNT(*) FROM api_cache"), QStringList {QStringLiteral("1")});
    const QString stamp = raw.column("SELECT updated_at FROM api_cache").value(0);
    // The stamp has milliseconds and no zone suffix: a time part of T09:30:05.120 fits, T09:30:05Z
    // does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                 .match(stamp)
                 .hasMatch(),
        qPrintable(stamp));
}

void DbTest::writesEndWhenTheEventLoopStops()
{
    // The window closes right after reloads: the main event loop stops before
    // the database has answered their writes. Each is still written, and
    // ends rather than waiting for good.
    reopenFresh();
    m_writesEnded = 0;
    // 200 * 1024 sevens and 11 bytes around them make 204,811 bytes for each write.
    const QByteArray text = "{\"data\":[" + QByteArray(200 * 1024, '7') + "]}";
    for (int i = 0; i < 3; ++i)
        fireAndForget(write(QStringLiteral("/list/%1").arg(i), text));
    // Calling quit() before exec() would have no effect, since no loop is running yet. Queued, it
    // is delivered once the loop starts and ends it almost at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
    // Nothing is awaited between the end of exec() and this check, so all three coroutines must
    // have finished by the time the loop has returned.
    QCOMPARE(m_writesEnded, 3);
    RawDb raw;
    QCOMPARE(raw.column("SELECT COUNT(*) FROM api_cache"), QStringList {QStringLiteral("3")});
}

void DbTest::queueOrderBodiesAndIds()
{
    reopenFresh();
    // The body mixes the cases that a round trip could change: an integer beside a real, text
    // outside ASCII, null, and nested lists and objects.
    const json::value body = json::parse(R"({"customer_id":"tmp1_17","credit_amount":1500,"rate":45.5,)"
                                         R"("name":"Əliyev Şəhla","ok":true,"none":null,)"
                                         R"("pledges":[{"karat":"k585","w":12.4}],"nested":{"list":[1,"a",false]}})");
    await(Db::enqueue(
        QueuedChange::fromMap(change("POST", "/customers", json::object {{"first_name", "Aysel"}}, "tmp1_17"))));
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/contracts", body))));
    await(Db::enqueue(QueuedChange::fromMap(change("PUT", "/customers/tmp1_17", json::object {{"phone", "050"}}))));
    QCOMPARE(await(Db::queueCount()), 3);

    json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(3));
    // The file is new, so the first change has id 1 and the three run 1, 2, 3 in the order they
    // were queued.
    QCOMPARE(Json::integer(q[0], "id"), std::optional<qint64>(1));
    QCOMPARE(Json::text(q[0], "tmp"), QStringLiteral("tmp1_17"));
    QVERIFY(q[1].as_object().at("tmp").is_null());
    QCOMPARE(Json::text(q[2], "method"), QStringLiteral("PUT"));
    QCOMPARE(Json::text(q[2], "path"), QStringLiteral("/customers/tmp1_17"));
    // Read back equal: integers stay integers, reals reals, key order kept.
    QCOMPARE(Json::write(q[1].as_object().at("body")), Json::write(body));
    QVERIFY(q[1].as_object().at("body").as_object().at("credit_amount").is_int64());

    // Ids come from the auto-increment and are never reused.
    await(Db::removeQueueItem(3));
    QCOMPARE(await(Db::queueCount()), 2);
    await(Db::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/5"))));
    q = await(Db::getQueue());
    QCOMPARE(Json::integer(q.back(), "id"), std::optional<qint64>(4));
    await(Db::removeQueueItem(99)); // an unknown id is no failure
    // Ids 1, 2 and 4 are left.
    QCOMPARE(await(Db::queueCount()), 3);
}

void DbTest::deleteIsQueuedWithoutBody()
{
    reopenFresh();
    // Built by hand because change() would put a null body into the map, and this case is about a
    // map with no body key at all.
    json::object c;
    c["method"] = "DELETE";
    c["path"] = "/contracts/7";
    await(Db::enqueue(QueuedChange::fromMap(c)));
    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    // The key is left out on reading, not given as null, and the column holds SQL NULL instead of
    // a sealed empty text.
    QVERIFY(!q[0].as_object().contains("body"));
    RawDb raw;
    QCOMPARE(raw.column("SELECT body IS NULL FROM mutation_queue"), QStringList {QStringLiteral("1")});
}

void DbTest::queuedBodiesAreSealed_data()
{
    // The rows put one secret under different keys and depths. The last has it under an ordinary
    // key, so sealing can't depend on finding a password field.
    QTest::addColumn<QString>("body");
    QTest::newRow("password") << R"({"email":"a@b.az","password":"Sirr-4242"})";
    QTest::newRow("current_password nested") << R"({"profile":{"current_password":"Sirr-4242"}})";
    QTest::newRow("manager_password in a list") << R"({"steps":[{"manager_password":"Sirr-4242"}]})";
    QTest::newRow("no password key") << R"({"note":"Sirr-4242"})";
}

void DbTest::queuedBodiesAreSealed()
{
    QFETCH(QString, body);
    reopenFresh();
    const json::value value = Json::parse(body);
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/staff", value))));
    // The search covers the log too, where a change queued a moment ago may still be.
    QVERIFY(!rawFileBytes().contains("Sirr-4242"));
    RawDb raw;
    QVERIFY(SecretStore::isProtected(raw.column("SELECT body FROM mutation_queue").value(0)));
    const json::array q = await(Db::getQueue());
    // The caller gets the body back in clear and equal to what was queued; sealing shows only in
    // the file.
    QCOMPARE(Json::write(q[0].as_object().at("body")), Json::write(value));
}

void DbTest::damagedRowsAreSetAside()
{
    reopenFresh();
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/a", json::object {{"password", "x"}}))));
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/b", json::object {{"n", 1}}))));
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/c", json::object {{"n", 2}}))));
    await(Db::enqueue(QueuedChange::fromMap(change("DELETE", "/d"))));
    {
        RawDb raw;
        // Three kinds of damage: a sealed-looking body with a broken rest, text that does not
        // parse, and valid JSON that is a list where an object is expected. The DELETE row has no
        // body, which is not damage, and must still be read.
        raw.exec("UPDATE mutation_queue SET body = 'vrp1:AAAAbroken' WHERE path = '/a'");
        raw.exec("UPDATE mutation_queue SET body = '{not json' WHERE path = '/b'");
        raw.exec("UPDATE mutation_queue SET body = '[1,2]' WHERE path = '/c'");
    }
    // Counting does not look into the bodies, so the damaged rows still count here. Only the read
    // below finds them, marks them and reports their ids.
    QCOMPARE(await(Db::queueCount()), 4);
    const Db::QueueRead read = await(Db::readQueue(std::nullopt));
    QCOMPARE(read.setAside, (QList<qint64> {1, 2, 3}));
    QCOMPARE(read.changes.size(), size_t(1));
    QCOMPARE(read.changes[0].path, QStringLiteral("/d"));

    // Kept in the file, never read or counted again.
    QCOMPARE(await(Db::queueCount()), 1);
    QVERIFY(await(Db::readQueue(std::nullopt)).setAside.isEmpty());
    RawDb raw;
    QCOMPARE(raw.column("SELECT path FROM mutation_queue WHERE set_aside_at IS NOT NULL ORDER BY id"),
        (QStringList {"/a", "/b", "/c"}));
}

// The count a replay shows after each removal is not read from the whole
// table every time: it stays what a count of the table would say after
// removals, new changes, claims, rows set aside and another program's writes.
void DbTest::queueCountFollowsEveryChange()
{
    reopenFresh();
    // The calls below give ids 1 to 5 in this order; the removals further down name rows by these
    // numbers: 1 is /a1, 3 is /a3 and 4 is /b1 of the other owner.
    const auto queued = [](const char *path, const char *owner) {
        json::object c = change("DELETE", path);
        c["owner"] = owner ? json::value(owner) : json::value(nullptr);
        await(Db::enqueue(QueuedChange::fromMap(c)));
    };
    queued("/a1", "a");
    queued("/a2", "a");
    queued("/a3", "a");
    queued("/b1", "b");
    queued("/n1", nullptr);
    // The reference value, counted over the table by a connection of its own, so nothing the
    // database object remembers can influence it.
    const auto counted = [](const char *owner) {
        RawDb raw;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM mutation_queue WHERE set_aside_at IS NULL")
            + (owner ? QStringLiteral(" AND owner = '%1'").arg(QLatin1String(owner)) : QString());
        return qint64(raw.column(sql.toUtf8().constData()).value(0).toLongLong());
    };
    // Compares both counts with the table and passes the caller's line on, so a failure points at
    // the step and not at this lambda. qFail is called directly because the QtTest macros leave
    // with a bare return, which a lambda that returns a number can't have.
    const auto same = [&](int line) {
        const qint64 a = await(Db::queueCount(QStringLiteral("a")));
        const qint64 all = await(Db::queueCount());
        if (a != counted("a") || all != counted(nullptr))
            QTest::qFail(
                qPrintable(QStringLiteral("a %1, all %2 at line %3").arg(a).arg(all).arg(line)), __FILE__, line);
        return a;
    };
    QCOMPARE(same(__LINE__), 3);
    QCOMPARE(await(Db::removeQueueItemAndCount(1, QStringLiteral("a"))), 2);
    QCOMPARE(same(__LINE__), 2);
    QCOMPARE(await(Db::removeQueueItemAndCount(99, QStringLiteral("a"))), 2); // no such row
    // The answer is the count of the owner passed in, so naming a row of b leaves it at 2.
    QCOMPARE(await(Db::removeQueueItemAndCount(4, QStringLiteral("a"))), 2);  // another owner's
    QCOMPARE(same(__LINE__), 2);
    queued("/a4", "a");
    QCOMPARE(same(__LINE__), 3);
    {
        // Another program's writes.
        RawDb raw;
        // This write bypasses the database object. A count that is only adjusted by its own calls
        // would still say 3.
        raw.exec("DELETE FROM mutation_queue WHERE path = '/a2'");
        QCOMPARE(same(__LINE__), 2);
        raw.exec(
            "INSERT INTO mutation_queue (method, path, owner, idempotency_key) VALUES ('DELETE', '/a5', 'a', 'k')");
        QCOMPARE(same(__LINE__), 3);
    }
    // Answers how many rows were taken over: just /n1. With /a3, /a4 and /a5 that makes 4 for a.
    QCOMPARE(await(Db::claimUnowned(QStringLiteral("a"))), 1);
    QCOMPARE(same(__LINE__), 4);
    // A row found unreadable is set aside and no longer counted, nor its removal.
    {
        RawDb raw;
        raw.exec("UPDATE mutation_queue SET body = '{broken' WHERE path = '/a3'");
    }
    // The read is what sets /a3 aside, and the count falls from 4 to 3 as a result.
    QCOMPARE(await(Db::readQueue(QStringLiteral("a"))).setAside.size(), 1);
    QCOMPARE(same(__LINE__), 3);
    // Row 3 is already out of the count, so removing it must not lower the count a second time:
    // /a4, /a5 and /n1 remain.
    QCOMPARE(await(Db::removeQueueItemAndCount(3, QStringLiteral("a"))), 3);
    QCOMPARE(same(__LINE__), 3);
    // Closed and opened again: counted afresh.
    await(Db::close());
    await(Db::init());
    QCOMPARE(same(__LINE__), 3);
}

// The count that a removal answers, right after another program's write and
// when the removal itself fails (the change then stays queued).
void DbTest::removalAnswersTheExactCount()
{
    reopenFresh();
    for (const char *path : {"/a1", "/a2", "/a3", "/a4"}) {
        json::object c = change("DELETE", path);
        c["owner"] = "a";
        await(Db::enqueue(QueuedChange::fromMap(c)));
    }
    QCOMPARE(await(Db::queueCount(QStringLiteral("a"))), 4); // counted, and kept known from here on
    // Looks ids up by path, since some of the rows are inserted by the other connection and not
    // through enqueue.
    const auto idOf = [](const char *path) {
        RawDb raw;
        return raw
            .column(QStringLiteral("SELECT id FROM mutation_queue WHERE path = '%1'")
                        .arg(QLatin1String(path))
                        .toUtf8()
                        .constData())
            .value(0)
            .toLongLong();
    };
    {
        // Another program queues two changes of the same user and removes one.
        RawDb raw;
        // From 4 changes, two added and one deleted make 5, and the removal of /a1 then has to
        // answer 4. Taking one off the remembered 4 would answer 3.
        raw.exec(
            "INSERT INTO mutation_queue (method, path, owner, idempotency_key) VALUES ('DELETE', '/a5', 'a', 'k')");
        raw.exec(
            "INSERT INTO mutation_queue (method, path, owner, idempotency_key) VALUES ('DELETE', '/a6', 'a', 'l')");
        raw.exec("DELETE FROM mutation_queue WHERE path = '/a4'");
    }
    QCOMPARE(await(Db::removeQueueItemAndCount(idOf("/a1"), QStringLiteral("a"))), 4); // /a2, /a3, /a5, /a6
    QCOMPARE(await(Db::queueCount(QStringLiteral("a"))), 4);
    QCOMPARE(await(Db::queueCount()), 4);
    QCOMPARE(await(Db::removeQueueItemAndCount(idOf("/a6"), QStringLiteral("a"))), 3);

    // A removal the database refuses: the failure reaches the caller, the
    // change stays, and no count follows the removal that did not happen.
    {
        RawDb raw;
        // A trigger is part of the schema, so it also applies to the database's own connection:
        // from here on each DELETE on the queue aborts until the trigger is dropped.
        raw.exec("CREATE TRIGGER keep BEFORE DELETE ON mutation_queue BEGIN SELECT RAISE(ABORT, 'kept'); END");
    }
    QVERIFY_THROWS_EXCEPTION(DbError, await(Db::removeQueueItemAndCount(idOf("/a2"), QStringLiteral("a"))));
    // Still /a2, /a3 and /a5: the failed removal may not have lowered a remembered count either.
    QCOMPARE(await(Db::queueCount(QStringLiteral("a"))), 3);
    QCOMPARE(await(Db::queueCount()), 3);
    {
        RawDb raw;
        raw.exec("DROP TRIGGER keep");
    }
    // The database is usable again at once: no transaction was left open.
    QCOMPARE(await(Db::removeQueueItemAndCount(idOf("/a2"), QStringLiteral("a"))), 2);
    QCOMPARE(await(Db::removeQueueItemAndCount(idOf("/a3"), QStringLiteral("a"))), 1);
    const json::array left = await(Db::getQueue());
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(Json::text(left[0], "path"), QStringLiteral("/a5"));
}

void DbTest::offlineCredentials()
{
    reopenFresh();
    const QString email = QStringLiteral("Kassir@Varnel.az");
    // The verifier is a hash over a secret derived from both e-mail and password, and the database
    // is handed only that hash, not the password. Saving again under the same e-mail replaces the
    // row.
    auto save = [&](const QString &password, const QString &token, const QString &name) {
        const QString verifier = PasswordVerifier::hash(Db::credentialSecret(email, password));
        QVERIFY(verifier.startsWith(QLatin1String("$argon2id$")));
        await(Db::saveCredentials(email, verifier, QStringLiteral("{\"id\":4,\"name\":\"%1\"}").arg(name), token));
    };
    save(QStringLiteral("köhnə-şifrə"), QStringLiteral("4|tokenOld777"), QStringLiteral("Tural"));

    auto row = await(Db::verifyCredentials(email, QStringLiteral("köhnə-şifrə")));
    QVERIFY(row);
    QCOMPARE(Json::text(*row, "token"), QStringLiteral("4|tokenOld777"));
    QCOMPARE(Json::text(*row, "email"), email);
    // One trailing space is enough to be refused, and so is the same e-mail in lower case: neither
    // value is trimmed or folded before the check.
    QVERIFY(!await(Db::verifyCredentials(email, QStringLiteral("köhnə-şifrə "))));
    QVERIFY(!await(Db::verifyCredentials(email.toLower(), QStringLiteral("köhnə-şifrə"))));
    QVERIFY(!await(Db::verifyCredentials(QStringLiteral("other@varnel.az"), QStringLiteral("köhnə-şifrə"))));
    // The token has to be readable again after a correct password, yet may not stand in the file
    // in clear. The log is searched as well.
    QVERIFY(!rawFileBytes().contains("tokenOld777"));
    QVERIFY(!rawFileBytes().contains("köhnə-şifrə"));

    // A second online sign-in replaces the row: new token, new user, new password.
    save(QStringLiteral("yeni"), QStringLiteral("4|tokenNew888"), QStringLiteral("Tural İ."));
    QVERIFY(!await(Db::verifyCredentials(email, QStringLiteral("köhnə-şifrə"))));
    row = await(Db::verifyCredentials(email, QStringLiteral("yeni")));
    QVERIFY(row);
    QCOMPARE(Json::text(*row, "token"), QStringLiteral("4|tokenNew888"));
    QVERIFY(Json::text(*row, "user_data").contains(QStringLiteral("Tural İ.")));
    RawDb raw;
    QCOMPARE(raw.column("SELECT COUNT(*) FROM credentials"), QStringList {QStringLiteral("1")});
}

void DbTest::openFailureLeavesDatabaseClosed()
{
    await(Db::close());
    // The path of the database follows this variable, so changing it moves the file. It has to be
    // put back before the last init(), or the remaining tests would work in the broken folder.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString other = TestEnv::dataDir() + QStringLiteral("/broken");
    qputenv("XDG_DATA_HOME", QFile::encodeName(other));
    QVERIFY(QDir().mkpath(Db::filePath())); // a folder where the file should be
    QVERIFY_THROWS_EXCEPTION(DbError, await(Db::init()));
    QVERIFY(!Db::isOpen());
    // After the failed opening the calls behave as on a closed database: the count is 0 and
    // enqueue returns without an error.
    QCOMPARE(await(Db::queueCount()), 0);
    await(Db::enqueue(QueuedChange::fromMap(change("DELETE", "/x"))));
    qputenv("XDG_DATA_HOME", saved);
    // A failed init() must not stand in the way of the next one.
    await(Db::init());
    QVERIFY(Db::isOpen());
}

void DbTest::damagedFileIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut in half") << "cut";
    QTest::newRow("overwritten with other bytes") << "garbage";
    QTest::newRow("its first page overwritten") << "header";
}

void DbTest::damagedFileIsSetAside()
{
    QFETCH(QString, damage);
    reopenFresh();
    // A file of many pages with a change waiting in it.
    await(
        Db::enqueue(QueuedChange::fromMap(change("POST", "/contracts/7/payments", json::object {{"amount", 130.6}}))));
    // 200 entries of 2000 characters push the file beyond 400,000 bytes, so cutting it in half or
    // overwriting its start leaves a file of many pages that is still partly intact.
    for (int i = 0; i < 200; ++i)
        await(Db::cacheResponse(QStringLiteral("/page/%1").arg(i), QString(2000, QLatin1Char('x'))));
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/contracts/8/payments", json::object {{"amount", 50.0}}))));
    await(Db::close()); // the log is folded into the file
    // With a log still there, part of the content would lie outside the file that is about to be
    // damaged.
    QVERIFY(!QFile::exists(Db::filePath() + QStringLiteral("-wal")));
    QByteArray bytes;
    {
        QFile f(Db::filePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        bytes = f.readAll();
        QVERIFY(bytes.size() > 200 * 2000);
        if (damage == QLatin1String("cut")) {
            QVERIFY(f.resize(bytes.size() / 2));
        } else {
            // "header" overwrites the first 4096 bytes and leaves the rest, "garbage" the full
            // length; the size stays the same in both cases.
            QByteArray other(damage == QLatin1String("header") ? 4096 : int(bytes.size()), '\x5a');
            // readAll() has left the position at the end; without the seek the bytes would be
            // appended and the old content would stay whole.
            f.seek(0);
            f.write(other);
        }
    }
    // Read again once the block above has closed the file and so flushed it. This copy is what the
    // file set aside must equal.
    const QByteArray damaged = [] {
        QFile f(Db::filePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // It opens: a new file, and the damaged one kept beside it, byte for byte.
    await(Db::init());
    QVERIFY(Db::isOpen());
    const QString kept = Db::damagedFileKeptAs();
    QVERIFY2(!kept.isEmpty(), "the damaged file was not set aside");
    QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(Db::filePath()).absolutePath());
    QVERIFY2(QFileInfo(kept).fileName().startsWith(QStringLiteral("varnel_rorozuv.damaged-")
                 + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
        qPrintable(kept));
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damaged);
    // The new file starts empty: the two payments stay in the file set aside and are not carried
    // over.
    QCOMPARE(await(Db::queueCount()), 0);
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/x", json::object {{"a", 1}}))));
    QCOMPARE(await(Db::queueCount()), 1);

    // Said once: the next start opens the new file as it is.
    await(Db::close());
    // An ordinary start clears the note about the damaged file, and the change queued after the
    // damage is still there.
    await(Db::init());
    QVERIFY(Db::damagedFileKeptAs().isEmpty());
    QCOMPARE(await(Db::queueCount()), 1);
    QFile::remove(kept);
}

void DbTest::storageFailuresInWords()
{
    reopenFresh();
    await(Db::enqueue(QueuedChange::fromMap(change("POST", "/a", json::object {{"a", 1}}))));
    // A full disk: the file may not grow.
    await(Db::execForTesting("PRAGMA max_page_count=1"));
    // 20,000 characters need new pages. A small body might still fit into free space of the
    // existing ones and would then be stored despite the limit.
    const json::object big = json::object {{"note", std::string(20000, 'n')}};
    try {
        await(Db::enqueue(QueuedChange::fromMap(change("POST", "/b", big))));
        QFAIL("a full disk took the change");
    } catch (const DbError &e) {
        QCOMPARE(e.words(), QStringLiteral("diskdə yer yoxdur"));
    }
    // Lifted again, so that the next failure comes from the read-only setting and not from the
    // page limit.
    await(Db::execForTesting("PRAGMA max_page_count=1073741823"));
    // A file that may only be read.
    await(Db::execForTesting("PRAGMA query_only=1"));
    try {
        await(Db::enqueue(QueuedChange::fromMap(change("POST", "/c", json::object {{"c", 1}}))));
        QFAIL("a read-only file took the change");
    } catch (const DbError &e) {
        QCOMPARE(e.words(), QStringLiteral("verilənlər bazasının faylına yazmaq olmur (yalnız oxunur)"));
    }
    await(Db::execForTesting("PRAGMA query_only=0"));
    // Nothing that was kept is lost.
    QCOMPARE(await(Db::queueCount()), 1);
}

void DbTest::queuedChangeSurvivesKill()
{
    reopenFresh();
    // The parent lets go of the file, so that the child is the one that has it open when it is
    // killed.
    await(Db::close());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_TEST_CHILD_OF"), QString::number(QCoreApplication::applicationPid()));
    child.setProcessEnvironment(env);
    child.start(TestEnv::childProgram(),
        {QStringLiteral("enqueue"), QStringLiteral("POST"), QStringLiteral("/contracts/5/payments"),
            QStringLiteral(R"({"amount":120.5,"type":"interest"})")});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // The expression is evaluated again on each try and adds what has arrived since, so "ready" is
    // found even when it comes in two pieces. The wait ends after 10 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("ready"),
        qPrintable(said + child.readAllStandardError()), 10000);
    child.kill(); // no chance to close anything
    QVERIFY(child.waitForFinished());

    // Opens the file as the killed process left it, with no closing step in between; the change
    // must already have been on disk when the child said "ready".
    await(Db::init());
    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(Json::text(q[0], "path"), QStringLiteral("/contracts/5/payments"));
    QCOMPARE(Json::number(q[0].as_object().at("body"), "amount"), std::optional<double>(120.5));
}

// A file of the previous version, with a change waiting: it is still there
// after the upgrade, and can be refused and listed like a new one (without
// the time it was made, which that version did not keep).
void DbTest::upgradeFromVersion2KeepsTheQueue()
{
    await(Db::close());
    // The same removal as in reopenFresh(), but without init(): the old file has to be in place
    // before the database is opened.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Db::filePath() + suffix);
    {
        RawDb raw;
        // Compared with today's schema there is no refused_changes table and no queued_at column.
        // The body is plain JSON, not sealed, and must still be readable after the upgrade.
        raw.exec("CREATE TABLE api_cache (key TEXT PRIMARY KEY, data TEXT NOT NULL, updated_at TEXT NOT NULL);"
                 "CREATE TABLE mutation_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT NOT NULL, "
                 "path TEXT NOT NULL, body TEXT, tmp TEXT, owner TEXT, idempotency_key TEXT, set_aside_at TEXT);"
                 "CREATE TABLE credentials (email TEXT PRIMARY KEY, password_hash TEXT NOT NULL, "
                 "user_data TEXT NOT NULL, token TEXT NOT NULL);"
                 "INSERT INTO mutation_queue (method, path, body, tmp, owner, idempotency_key) VALUES "
                 "('POST', '/contracts/5/payments', '{\"amount\":120.5}', NULL, '4', 'k-1');"
                 "PRAGMA user_version=2;");
    }
    await(Db::init());
    RawDb raw;
    QCOMPARE(raw.column("PRAGMA user_version"), QStringList {QString::number(Db::schemaVersion)});
    QCOMPARE(await(Db::queueCount(QStringLiteral("4"))), 1);
    const json::array q = await(Db::getQueue());
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(Json::text(q[0], "idempotency_key"), QStringLiteral("k-1"));
    // The table that the upgrade adds exists and is empty; the waiting change was not moved into
    // it.
    QCOMPARE(await(Db::refusedCount(QStringLiteral("4"))), 0);

    // Takes the change out of the queue, files it with the status and the reason, and answers how
    // many are left for that owner. The body handed in holds a password, which must be gone from
    // what is kept.
    const qint64 left = await(Db::refuseQueueItem(Json::integer(q[0], "id").value_or(0), QStringLiteral("4"),
        QStringLiteral("/contracts/5/payments"), json::parse(R"({"amount":120.5,"manager_password":"x"})"), 422,
        QStringLiteral("Yox")));
    QCOMPARE(left, 0);
    const json::array refused = await(Db::refusedChanges(QStringLiteral("4")));
    QCOMPARE(refused.size(), size_t(1));
    QVERIFY(refused[0].as_object().at("queued_at").is_null());
    QCOMPARE(Json::text(refused[0], "reason"), QStringLiteral("Yox"));
    // 1.205E2 is 120.5 as the JSON writer prints a real; the comparison is on the written text, so
    // this form matters.
    QCOMPARE(Json::write(refused[0].as_object().at("body")), QStringLiteral(R"({"amount":1.205E2})")); // no secret kept
    QVERIFY(await(Db::getQueue()).empty());

    // A change queued now carries its time.
    await(Db::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/6"))));
    // The refused row has left the queue, so the first row is the new one. A NULL time would come
    // back as an empty string and fail here.
    QVERIFY(!raw.column("SELECT queued_at FROM mutation_queue")[0].isEmpty());
}

VARNEL_TEST_MAIN(DbTest)
#include "tst_db.moc"
