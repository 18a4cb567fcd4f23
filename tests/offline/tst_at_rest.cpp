// What the program keeps on the disk: readable by its user only, secrets
// protected, nothing damaged replaced or sent silently, no viewer copy left.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "api.h"
#include "api_fixture.h"
#include "startup.h"
#include "db.h"
#include "offline.h"
#include "payment_accept_state.h"
#include "private_temp.h"
#include "secret_store.h"
#include "print_helper.h"
#include "test_env.h"
#include "toast_queue.h"
#include "session.h"

namespace {

const QString setAsideText = QStringLiteral("Bir dəyişiklik oxunmadı və göndərilmədi");

QCoro::Task<> runStartup()
{
    co_await Startup::run([] {});
}

#ifndef Q_OS_WIN
// The mode bits of a file or folder; -1 when it does not exist.
int modeOf(const QString &path)
{
    struct stat st
    { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

void setMode(const QString &path, int mode) { ::chmod(QFile::encodeName(path).constData(), mode_t(mode)); }
#endif

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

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

void rawExec(const char *sql)
{
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &h);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

int toastsOf(const QString &text)
{
    int n = 0;
    for (const auto &m : ToastQueue::instance()->posted())
        n += m.text == text && m.error;
    return n;
}

QStringList keptAsideKeys()
{
    const QFileInfo key(SecretStore::keyFilePath());
    return QDir(key.absolutePath()).entryList({key.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
}

json::object change(const char *method, const char *path, json::value body = nullptr)
{
    return json::object {{"method", method}, {"path", path}, {"body", body}, {"tmp", nullptr}};
}

} // namespace

class AtRestTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        ToastQueue::instance()->resetForTesting();
        Startup::setProblemForTesting(QString());
    }

    void filesArePrivateAfterTheFirstStart_data();
    void filesArePrivateAfterTheFirstStart();
    void secretsAreNotReadableInTheRawFile();
    void unreadableRowIsSetAsideAndToldOnce();
    void unreadableKeyFileIsKeptAside();
    void keyKeptAsideAtStartIsInTheStartProblem();
    void viewerCopiesGoAtQuitAndAtStart();
    void changesOfADamagedFileAreCountedAndNamed_data();
    void changesOfADamagedFileAreCountedAndNamed();
    void waitingCountFollowsChangesQueuedInARow();
};

void AtRestTest::filesArePrivateAfterTheFirstStart_data()
{
    QTest::addColumn<bool>("loosened"); // files of an earlier version, readable by all
    QTest::newRow("a new computer") << false;
    QTest::newRow("files of an earlier version") << true;
}

void AtRestTest::filesArePrivateAfterTheFirstStart()
{
#ifdef Q_OS_WIN
    QSKIP("the user-only default of the profile folders");
#else
    QFETCH(bool, loosened);
    await(Db::close());
    QDir(dataFolder()).removeRecursively();
    SecretStore::forgetKeyForTesting(); // as a new process would
    const QString settingsFile = QSettings().fileName();
    QFile::remove(settingsFile);
    if (loosened) {
        QDir().mkpath(dataFolder());
        setMode(dataFolder(), 0755);
        await(Db::init());
        await(Db::close());
        QSettings().setValue(QStringLiteral("dark_mode"), true);
        QSettings().sync();
        for (const QString &f : {Db::filePath(), Db::filePath() + QStringLiteral("-wal"), settingsFile})
            setMode(f, 0644);
    }

    await(runStartup());
    QCOMPARE(modeOf(dataFolder()), 0700);
    QCOMPARE(modeOf(QFileInfo(dataFolder()).absolutePath()), 0700); // the organisation's folder
    QCOMPARE(modeOf(Db::filePath()), 0600);
    QCOMPARE(modeOf(Db::filePath() + QStringLiteral("-wal")), 0600);
    QCOMPARE(modeOf(Db::filePath() + QStringLiteral("-shm")), 0600);
    QCOMPARE(modeOf(settingsFile), 0600);

    // Written again with the session token, the settings stay private; the key file is too.
    fx.signIn(ApiFixture::user());
    QVERIFY(QFile(settingsFile).size() > 0);
    QCOMPARE(modeOf(settingsFile), 0600);
    QCOMPARE(modeOf(SecretStore::keyFilePath()), 0600);
#endif
}

void AtRestTest::secretsAreNotReadableInTheRawFile()
{
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-Sirr-777"));
    const QByteArray raw = rawFileBytes();
    QVERIFY(!raw.isEmpty());
    QVERIFY(!raw.contains("$argon2id$")); // the verifier, protected like the token
    QVERIFY(!raw.contains("tok-Sirr-777"));
    QVERIFY(!raw.contains("demo1234"));

    await(Api::logout());
    fx.server.stop();
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-Sirr-777"));
}

void AtRestTest::unreadableRowIsSetAsideAndToldOnce()
{
    await(runStartup());
    fx.signIn(ApiFixture::user());
    await(
        Offline::enqueue(QueuedChange::fromMap(change("POST", "/contracts/1/payments", json::object {{"amount", 1}}))));
    await(
        Offline::enqueue(QueuedChange::fromMap(change("POST", "/contracts/2/payments", json::object {{"amount", 2}}))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/3"))));
    rawExec("UPDATE mutation_queue SET body = '{\"amount\":' WHERE path = '/contracts/1/payments'");
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});

    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2); // every change after it still goes
    QCOMPARE(fx.server.requests()[0].path, QStringLiteral("/api/v1/contracts/2/payments"));
    QCOMPARE(toastsOf(setAsideText), 1);
    QCOMPARE(Offline::pending(), 0);
    await(Api::sync());
    QCOMPARE(toastsOf(setAsideText), 1);
    QCOMPARE(fx.server.requests().size(), 2);
    // Kept in the file, not deleted.
    QVERIFY(rawFileBytes().contains("{\"amount\":"));
}

void AtRestTest::unreadableKeyFileIsKeptAside()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no key file");
#endif
    await(runStartup());
    fx.signIn(ApiFixture::user());
    // A change whose body is protected, and one after it.
    await(Offline::enqueue(
        QueuedChange::fromMap(change("PUT", "/profile", json::object {{"current_password", "köhnə"}}))));
    await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", "/contracts/3"))));
    for (const QString &old : keptAsideKeys())
        QFile::remove(QFileInfo(SecretStore::keyFilePath()).absoluteDir().filePath(old));
    {
        QFile key(SecretStore::keyFilePath());
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("damaged");
    }
    SecretStore::forgetKeyForTesting();
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {});

    await(Api::sync());
    // The damaged file is kept under another name, a new key is made, the user is told.
    const QStringList kept = keptAsideKeys();
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QFileInfo(SecretStore::keyFilePath()).absoluteDir().filePath(kept[0]);
    QFile old(keptPath);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("damaged"));
    QCOMPARE(QFileInfo(SecretStore::keyFilePath()).size(), 32);
    QTRY_COMPARE(toastsOf(Startup::keySetAsideText(keptPath)), 1);
    // What the old key protected can no longer be read: set aside, the rest sent.
    QCOMPARE(toastsOf(setAsideText), 1);
    QCOMPARE(fx.server.requests().size(), 1);
    QCOMPARE(fx.server.requests()[0].path, QStringLiteral("/api/v1/contracts/3"));

    // The new key serves from now on, and nothing more is kept aside.
    await(Offline::enqueue(
        QueuedChange::fromMap(change("PUT", "/profile", json::object {{"current_password", "yeni"}}))));
    await(Api::sync());
    QCOMPARE(fx.server.requests().size(), 2);
    QCOMPARE(Json::text(fx.server.requests()[1].json(), "current_password"), QStringLiteral("yeni"));
    QCOMPARE(keptAsideKeys().size(), 1);
}

void AtRestTest::keyKeptAsideAtStartIsInTheStartProblem()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no key file");
#endif
    fx.signIn(ApiFixture::user()); // a stored session, protected
    await(Db::close());
    for (const QString &old : keptAsideKeys())
        QFile::remove(QFileInfo(SecretStore::keyFilePath()).absoluteDir().filePath(old));
    {
        QFile key(SecretStore::keyFilePath());
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    SecretStore::forgetKeyForTesting();
    TestEnv::restartRequestLayer();

    await(runStartup());
    const QStringList kept = keptAsideKeys();
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QFileInfo(SecretStore::keyFilePath()).absoluteDir().filePath(kept[0]);
    QVERIFY(Startup::instance()->problem().contains(Startup::keySetAsideText(keptPath)));
    QVERIFY(!Session::token()); // the stored token no longer opens: no session
}

void AtRestTest::viewerCopiesGoAtQuitAndAtStart()
{
    // The program quits: its copies go with it.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_TEST_CHILD_OF"), QString::number(QCoreApplication::applicationPid()));
    child.setProcessEnvironment(env);
    child.start(TestEnv::childProgram(), {QStringLiteral("viewcopy")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QVERIFY2(said.startsWith(QLatin1String("copy ")), qPrintable(said + child.readAllStandardError()));
    const QString copy = said.mid(5);
    QVERIFY(copy.startsWith(PrivateTemp::folder()));
    QVERIFY(!QFile::exists(copy));

    // Left behind (a crash, a viewer holding the file): gone at the next start.
    const QString left = PdfFiles::writeViewerCopy("%PDF-1.4", QStringLiteral("muqavile-5.pdf"));
    QVERIFY(QFile::exists(left));
    await(runStartup());
    QVERIFY(!QFile::exists(left));
}

void AtRestTest::changesOfADamagedFileAreCountedAndNamed_data()
{
    QTest::addColumn<bool>("cutInHalf"); // otherwise overwritten: nothing of it reads
    QTest::newRow("cut in half") << true;
    QTest::newRow("overwritten") << false;
}

void AtRestTest::changesOfADamagedFileAreCountedAndNamed()
{
    QFETCH(bool, cutInHalf);
    await(runStartup());
    fx.signIn(ApiFixture::user());
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/5"), 200,
        json::object {{"data", json::object {{"id", 5}, {"number", "L-20260371"},
                                   {"customer", json::object {{"full_name", "Süleymanov Cavid Anar oğlu"}}}}}});
    const json::value contract = *await(Api::get(QStringLiteral("/contracts/5"))).data();
    // One payment waits; the cache fills the rest of the file after it.
    fx.server.stop();
    // A change that joins the queue is counted in the preferences without
    // waiting for the gathering of lower counts: a program that ends now keeps it.
    QTRY_VERIFY(Offline::waitingCountIdleForTesting());
    Offline::setWaitingGatherForTesting(std::chrono::hours(1));
    {
        PaymentAcceptState page; // the monthly payment, named by its page
        page.setContract(contract);
        page.setContractId(5);
        page.setAmount(QStringLiteral("130,60"));
        QVERIFY(await(page.send()));
    }
    QCOMPARE(Offline::pending(), 1);
    QTRY_COMPARE(QSettings().value(QStringLiteral("queue_waiting")).toInt(), 1);
    for (int i = 0; i < 40; ++i)
        await(Db::cacheResponse(QStringLiteral("bulk-%1").arg(i), QString(30000, QLatin1Char('a' + i % 26))));
    await(Db::execForTesting("PRAGMA wal_checkpoint(TRUNCATE)"));
    await(Db::close());
    {
        QFile f(Db::filePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (cutInHalf) {
            QVERIFY(f.resize(f.size() / 2));
        } else {
            const qint64 size = f.size();
            f.write(QByteArray(size, 'z'));
        }
    }
    Api::resetForTesting();
    Offline::resetForTesting();

    await(runStartup());
    const QString kept = Db::damagedFileKeptAs();
    QVERIFY(QFile::exists(kept));
    const QString problem = Startup::instance()->problem();
    QVERIFY2(problem.contains(QStringLiteral("Köhnə faylda göndərilməyi gözləyən 1 dəyişiklik serverə göndərilmədi")),
        qPrintable(problem));
    const QString named = QStringLiteral("\n• Aylıq ödəniş · 130,60 ₼ · L-20260371 · Süleymanov Cavid Anar oğlu (");
    QVERIFY2(problem.contains(named) == cutInHalf, qPrintable(problem));
    QCOMPARE(problem.contains(QStringLiteral("\n• 1 dəyişiklik faylda oxunmadı")), !cutInHalf);
    QVERIFY(!problem.contains(QStringLiteral("varsa")));
    // The new database counts its own queue.
    QCOMPARE(Offline::waitingWhenLastChanged(), std::optional<int>(0));
}

// Changes queued one after another (a form sent again and again, the move
// of an older version's queue): the preferences end with the count of all
// of them, without waiting for the gathering of lower counts.
void AtRestTest::waitingCountFollowsChangesQueuedInARow()
{
    fx.signIn(ApiFixture::user());
    Offline::setWaitingGatherForTesting(std::chrono::hours(1));
    for (const char *path : {"/contracts/1", "/contracts/2", "/contracts/3", "/contracts/4", "/contracts/5"})
        await(Offline::enqueue(QueuedChange::fromMap(change("DELETE", path))));
    QCOMPARE(Offline::pending(), 5);
    QTRY_COMPARE(QSettings().value(QStringLiteral("queue_waiting")).toInt(), 5);
}

VARNEL_TEST_MAIN(AtRestTest)
#include "tst_at_rest.moc"
