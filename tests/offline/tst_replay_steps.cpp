// What holds at each step of a replay, seen from the server's side: when a
// change arrives, every change before it has left the database file for good
// (committed, as another program reads the file) and it and every change
// after it are still there, in order; it carries the key stored with it;
// the queued count the user sees goes down by one at each step, to zero.
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "secret_store.h"
#include "test_env.h"
#include "session.h"

namespace {

QString P(const QString &path) { return QStringLiteral("/api/v1") + path; }

// The queue as another program reads the file: (id, path, key, stored body)
// of each row, in id order.
struct Row
{
    qint64 id = 0;
    QString path;
    QString key;
    QString body;
};

QList<Row> rowsInFile()
{
    QList<Row> out;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Db::filePath()).constData(), &h, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, "SELECT id, path, idempotency_key, body FROM mutation_queue ORDER BY id", -1, &s, nullptr);
    const auto text
        = [s](int col) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, col))); };
    while (sqlite3_step(s) == SQLITE_ROW)
        out.append({sqlite3_column_int64(s, 0), text(1), text(2), text(3)});
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

} // namespace

class ReplayStepsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
    }

    void eachChangeLeavesTheFileBeforeTheNextIsSent();
    void headersAreThoseOfTheMomentOfSending();
};

void ReplayStepsTest::eachChangeLeavesTheFileBeforeTheNextIsSent()
{
    // A creation whose id a later change refers to, a refused change in the
    // middle, a body that holds a password (kept protected in the file), a
    // DELETE without a body, and plain changes between them.
    const QString tmp = QStringLiteral("tmp7_1765000000000000");
    struct Queued
    {
        const char *method;
        QString path;
        json::value body;
        QString tmp;
    };
    QList<Queued> queued {
        {"POST", QStringLiteral("/customers"), json::object {{"first_name", "Aysel"}}, tmp},
        {"PATCH", QStringLiteral("/contracts/1"), json::object {{"notes", "a"}}, {}},
        {"PUT", QStringLiteral("/customers/") + tmp, json::object {{"phone", "050"}}, {}},
        {"POST", QStringLiteral("/contracts/2/payments"), json::object {{"amount", 5}}, {}},
        {"PUT", QStringLiteral("/staff/3/password"), json::object {{"password", "Gizli-Parol-91"}}, {}},
        {"DELETE", QStringLiteral("/contracts/4"), nullptr, {}},
    };
    for (int i = 0; i < 14; ++i)
        queued.append({"PATCH", QStringLiteral("/contracts/%1").arg(100 + i), json::object {{"amount", i}}, {}});
    for (const Queued &q : std::as_const(queued)) {
        json::object c;
        c["method"] = q.method;
        c["path"] = q.path.toStdString();
        c["body"] = q.body;
        c["tmp"] = q.tmp.isEmpty() ? json::value(nullptr) : json::value(q.tmp.toStdString());
        await(Offline::enqueue(QueuedChange::fromMap(c)));
    }
    const QList<Row> before = rowsInFile();
    QCOMPARE(before.size(), queued.size());
    QCOMPARE(Offline::pending(), int(queued.size()));

    // At each request: what the file holds, and the request itself.
    struct Seen
    {
        QString method, path;
        QByteArray key;
        json::value body;
        QList<Row> file;
    };
    QList<Seen> seen;
    // After each answer another connection holds the file's write lock for a
    // moment, so that the removal of the change answered has to wait: a
    // replay that sent the next change before its removal was committed
    // would be seen here with the answered change still in the file.
    sqlite3 *locker = nullptr;
    const auto holdWriteLock = [&locker] {
        if (locker)
            return; // the change answered before has not left the file: seen below
        sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &locker);
        sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QTimer::singleShot(30, [&locker] {
            sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(std::exchange(locker, nullptr));
        });
    };
    fx.server.handle(QStringLiteral("*"), QStringLiteral("/api/v1/**"), [&](const RecordedRequest &req) {
        seen.append({req.method, req.path, req.header("Idempotency-Key"), req.json(), rowsInFile()});
        holdWriteLock();
        if (req.path == P(QStringLiteral("/customers")))
            return Reply::json(201, json::parse(R"({"data":{"id":57}})"));
        if (req.path == P(QStringLiteral("/contracts/2/payments")))
            return Reply::json(422, json::parse(R"({"message":"Ödəniş qəbul edilmədi"})"));
        if (req.method == QLatin1String("DELETE"))
            return Reply::empty(204);
        return Reply::json(200, json::object {{"data", json::object {}}});
    });
    QList<int> counts;
    QObject context; // the connection ends with this test
    QObject::connect(Offline::instance(), &Offline::pendingChanged, &context, [&counts](int n) { counts << n; });
    QSignalSpy refused(Offline::instance(), &Offline::changeRejected);
    await(Api::sync());
    QTRY_VERIFY(!locker);

    QCOMPARE(seen.size(), queued.size());
    QCOMPARE(refused.count(), 1);
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const Seen &s = seen[i];
        const QString at = QStringLiteral("request %1 (%2 %3)").arg(i).arg(s.method, s.path);
        // In order, as queued (the creation's id in place of the temporary one).
        QString path = queued[i].path;
        path.replace(tmp, QStringLiteral("57"));
        QVERIFY2(s.method == QLatin1String(queued[i].method) && s.path == P(path), qPrintable(at));
        // The file holds exactly this change and the ones after it.
        QVERIFY2(s.file.size() == queued.size() - i, qPrintable(at));
        for (qsizetype j = 0; j < s.file.size(); ++j)
            QVERIFY2(s.file[j].id == before[i + j].id, qPrintable(at));
        // Sent with the key stored with it: the one it was queued with, or
        // for the change rewritten with the creation's id, the new key that
        // was stored with the rewritten request before it was sent.
        const Row &mine = s.file.front();
        QVERIFY2(s.key == mine.key.toUtf8(), qPrintable(at));
        if (queued[i].path.contains(tmp))
            QVERIFY2(mine.key != before[i].key && mine.path == path, qPrintable(at));
        else
            QVERIFY2(mine.key == before[i].key, qPrintable(at));
        // The body as it was queued; a password stays protected in the file.
        QVERIFY2(s.body == queued[i].body, qPrintable(at));
        if (queued[i].path.endsWith(QLatin1String("/password")))
            QVERIFY2(
                SecretStore::isProtected(mine.body) && !mine.body.contains(QLatin1String("Gizli")), qPrintable(at));
    }
    // The count went down by one at each step, the refused change included.
    QList<int> expected;
    for (int n = int(queued.size()) - 1; n >= 0; --n)
        expected << n;
    QCOMPARE(counts, expected);
    QCOMPARE(Offline::pending(), 0);
    QVERIFY(rowsInFile().isEmpty());
}

// The replay makes a change's request while the change before it is being
// removed; a branch chosen in that moment is the one the request carries.
void ReplayStepsTest::headersAreThoseOfTheMomentOfSending()
{
    for (const char *path : {"/contracts/1", "/contracts/2", "/contracts/3"}) {
        json::object c;
        c["method"] = "DELETE";
        c["path"] = path;
        c["body"] = nullptr;
        c["tmp"] = nullptr;
        await(Offline::enqueue(QueuedChange::fromMap(c)));
    }
    Session::setBranchId(3);
    QList<QByteArray> branches;
    sqlite3 *locker = nullptr;
    fx.server.handle(QStringLiteral("DELETE"), QStringLiteral("/api/v1/contracts/*"), [&](const RecordedRequest &req) {
        branches << req.header("X-Branch-Id");
        if (req.path == P(QStringLiteral("/contracts/1"))) {
            // The removal of this change waits for the lock; the branch
            // changes before the lock is let go.
            sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &locker);
            sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            QTimer::singleShot(50, [&locker] {
                Session::setBranchId(8);
                sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(std::exchange(locker, nullptr));
            });
        }
        return Reply::empty(204);
    });
    await(Api::sync());
    QCOMPARE(branches, (QList<QByteArray> {"3", "8", "8"}));
    QCOMPARE(Offline::pending(), 0);
}

VARNEL_TEST_MAIN(ReplayStepsTest)
#include "tst_replay_steps.moc"
