// The data key kept by the desktop's Secret Service: a keyring daemon of its
// own under a D-Bus session bus of its own, started by the test (no user
// session is needed), and the program started again and again against it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sodium.h>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "keyring.h"
#include "offline.h"
#include "secret_store.h"
#include "session.h"
#include "startup.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

// Runs the program's start-up again and again against a private D-Bus bus and keyring daemon, and
// checks where the data key ends up and what it still opens. initTestCase starts the bus, puts its
// address into this process's environment and then starts the keyring. Each scenario calls
// useFolder before its first restart, which drops the state in memory and runs start-up again. The
// evidence is the key lines caught by the message handler, the raw bytes of the data folder and
// direct lookups in the keyring. Bus, daemon and fixture are shared, so a scenario that stops one
// of them starts it again.
QStringList keyLog;
QtMessageHandler previousHandler = nullptr;

void keepKeyLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category can be null, so it is tested first; the view then compares the text, not the
    // pointer.
    if (context.category && QByteArrayView(context.category) == "varnel.keys")
        keyLog.append(message);
    // Passed on whether it was kept or not, so catching key lines takes nothing out of the test's
    // output.
    previousHandler(type, context, message);
}

// Looked up on each call, since useFolder changes the variable behind it; a stored path would
// still name the previous scenario's folder.
QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// Every scenario starts in a data folder of its own (and so with a key of its own).
void useFolder(const QString &name)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestEnv::dataDir() + QStringLiteral("/") + name));
}

QCoro::Task<> runStartup() { co_await Startup::run([] {}); }

// As the program started anew: nothing held in memory, the preferences kept.
void restart()
{
    // Awaited, so that the database is closed before the state around it is reset.
    await(Db::close());
    Api::resetForTesting();
    Offline::resetForTesting();
    Session::resetForTesting();
    // Start-up must now fetch the key from where it is kept. With the old key still in memory, a
    // restart would prove nothing about the keyring.
    SecretStore::forgetKeyForTesting();
    Startup::setProblemForTesting(QString());
    // Emptied right before start-up: the scenarios compare the whole list, so a line left from an
    // earlier start would fail them.
    keyLog.clear();
    await(runStartup());
}

// Joins the files lying directly in the data folder, in the directory listing's name order, so two
// calls on an unchanged folder give equal bytes. Subfolders and hidden files are left out, and a
// file that cannot be opened adds nothing.
QByteArray folderBytes()
{
    QByteArray all;
    const QDir dir(dataFolder());
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// A value sealed as an earlier version sealed it with its key file.
QString sealedWith(const QByteArray &key, const QByteArray &plain)
{
    // Room for nonce, authentication tag and ciphertext, in that order. For "tok-kohne-55" that is
    // 24 + 16 + 12 = 52 bytes, which become 72 Base64 characters after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // Writes the tag and then the ciphertext straight behind the nonce. The key must be 32 bytes
    // long, as the call takes no length for it.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.data()),
        size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key.data()));
    return QStringLiteral("vrp1:") + QString::fromLatin1(out.toBase64());
}

} // namespace

class KeyringTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // Both processes are members because they must outlive initTestCase: destroying a QProcess
    // kills the program it runs.
    QProcess bus;
    QProcess keyring;
    QString busAddress;

    // Returns when the service can be reached, not merely when the process runs. The silent
    // scenario calls it a second time, and the fixed keyring folder lets the new daemon find what
    // the first one stored.
    void startKeyring()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // Its keyrings in one place, whichever data folder the program uses.
        env.insert(QStringLiteral("XDG_DATA_HOME"), TestEnv::dataDir() + QStringLiteral("/keyring-home"));
        keyring.setProcessEnvironment(env);
        keyring.setProgram(QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")));
        // The login keyring, made (or unlocked) with the password given on its input.
        keyring.setArguments({QStringLiteral("--foreground"), QStringLiteral("--unlock"),
            QStringLiteral("--components=secrets")});
        keyring.start();
        QVERIFY(keyring.waitForStarted());
        // The password has to stay the same on every start, as a later daemon unlocks the keyring
        // that the first one made with it.
        keyring.write("varnel-test");
        // The end of input tells the daemon that the password is complete.
        keyring.closeWriteChannel();
        // A started process has not yet claimed its name on the bus, so the bus is asked until it
        // has.
        QTRY_VERIFY_WITH_TIMEOUT(serviceAnswers(), 20000);
    }

    void stopKeyring()
    {
        keyring.terminate();
        QVERIFY(keyring.waitForFinished(20000));
        // Waits for the name to leave the bus too, so that the next start-up really meets a
        // missing service.
        QTRY_VERIFY_WITH_TIMEOUT(!serviceAnswers(), 20000);
    }

    // Asks the bus, not the keyring, whether the service name has an owner. It does so through a
    // separate dbus-send process, apart from any connection this program holds. A call that takes
    // over ten seconds counts as no.
    bool serviceAnswers()
    {
        QProcess ask;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        ask.setProcessEnvironment(env);
        ask.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                QStringLiteral("string:org.freedesktop.secrets")});
        return ask.waitForFinished(10000) && ask.readAllStandardOutput().contains("boolean true");
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(keepKeyLines);
        for (const char *tool : {"dbus-daemon", "dbus-send", "gnome-keyring-daemon"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                qPrintable(QStringLiteral("%1 is not installed (scripts/deps installs it)").arg(tool)));
        // A session bus of the test's own, that starts no service by itself.
        const QString config = TestEnv::dataDir() + QStringLiteral("/bus.conf");
        {
            // The inner block closes the file, and so writes it out, before the bus daemon reads
            // it.
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                   "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                   "<busconfig><type>session</type><listen>unix:path=%1/bus</listen>"
                                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                        .arg(TestEnv::dataDir())
                        .toUtf8());
        }
        // Without forking, the daemon stays the child that cleanupTestCase can terminate; its
        // address comes on standard output.
        bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted());
        // Waits for a whole line, so that readLine cannot return half an address.
        QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 20000);
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!busAddress.isEmpty());
        // Set before any scenario runs, so that the program code in this process looks for the
        // Secret Service on the private bus and not on a user's own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
        startKeyring();
    }

    void cleanupTestCase()
    {
        await(Db::close());
        // The keyring ends before the bus it is connected to.
        keyring.terminate();
        keyring.waitForFinished(20000);
        bus.terminate();
        bus.waitForFinished(20000);
    }

    void init()
    {
        fx.reset();
        SecretStore::forgetKeyForTesting();
    }

    void keyLivesInTheKeyringNotInTheFolder();
    void keyFileOfAnEarlierVersionMovesIn();
    void keyGoneFromTheKeyringIsSaidOnce();
    void keyringThatDoesNotAnswerOpensNothing();
};

void KeyringTest::keyLivesInTheKeyringNotInTheFolder()
{
    useFolder(QStringLiteral("fresh"));
    restart();
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::SecretService);
    // Comparing the whole list also proves that start-up logged no second key line.
    QCOMPARE(keyLog, QStringList {QStringLiteral("the data key is kept in the Secret Service")});
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-Sirr-777"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/9"), 200,
        json::object {{"data", json::object {{"id", 9}, {"full_name", "Süleymanov Cavid Anar oğlu"}}}});
    await(Api::get(QStringLiteral("/customers/9")));

    QVERIFY(!QFile::exists(SecretStore::keyFilePath()));
    const QByteArray raw = folderBytes();
    // Without this check, an empty read would pass the two searches below.
    QVERIFY(!raw.isEmpty());
    QVERIFY(!raw.contains("tok-Sirr-777"));
    QVERIFY(!raw.contains(QByteArray("Süleymanov")));

    // Started again: the key comes from the keyring, and opens what it sealed.
    restart();
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::SecretService);
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-Sirr-777"));
    // With the server stopped, the record can only come from the local copy, which needs the same
    // key to open.
    fx.server.stop();
    const json::value cached = await(Api::get(QStringLiteral("/customers/9")));
    QCOMPARE(Json::text(Json::get(cached, "data") ? *Json::get(cached, "data") : cached, "full_name"),
        QStringLiteral("Süleymanov Cavid Anar oğlu"));
    fx.server.restart();
    QVERIFY(Startup::instance()->problem().isEmpty());
}

void KeyringTest::keyFileOfAnEarlierVersionMovesIn()
{
    // What an earlier version left: the key file, and the session token sealed with it.
    useFolder(QStringLiteral("earlier"));
    // No start-up has run in this folder yet, so it is made by hand.
    QDir().mkpath(dataFolder());
    QByteArray key(32, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    {
        QFile f(SecretStore::keyFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(key);
    }
    {
        // The settings object writes its values out when the block ends, before start-up reads
        // them. The token is sealed, the user is plain JSON.
        QSettings s;
        s.setValue(QStringLiteral("token"), sealedWith(key, "tok-kohne-55"));
        s.setValue(QStringLiteral("user"), Json::write(ApiFixture::user()));
    }

    restart();
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::SecretService);
    QCOMPARE(keyLog, QStringList {QStringLiteral("the data key was moved from the key file into the Secret Service")});
    QVERIFY(!QFile::exists(SecretStore::keyFilePath())); // a copy of the folder carries no key
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-kohne-55"));
    // The keyring files the key under the folder's absolute path. The bytes must be the old ones:
    // a fresh key would leave the token unreadable.
    QCOMPARE(Keyring::find(QFileInfo(SecretStore::keyFilePath()).absolutePath(),
                 std::chrono::steady_clock::now() + 10s, std::chrono::steady_clock::now() + 10s)
                 .key,
        key);

    // And so on every later start.
    restart();
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-kohne-55"));
    QVERIFY(Startup::instance()->problem().isEmpty());
}

void KeyringTest::keyGoneFromTheKeyringIsSaidOnce()
{
    useFolder(QStringLiteral("gone"));
    restart();
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-gone-1"));
    const QString folder = QFileInfo(SecretStore::keyFilePath()).absolutePath();
    // A function rather than a fixed time, so each lookup gets its own ten seconds however long
    // the steps before it took.
    const auto soon = [] { return std::chrono::steady_clock::now() + 10s; };
    const QByteArray oldKey = Keyring::find(folder, soon(), soon()).key;
    QCOMPARE(oldKey.size(), 32);
    // The keyring loses the key (another keyring, one reset).
    QString why;
    // Files the key under another name: the folder followed by " (set aside by the test)", which
    // is looked up further down.
    QVERIFY2(Keyring::setAside(folder, QStringLiteral("by the test"), soon(), why), qPrintable(why));

    restart();
    const QString gone = Startup::keyNoticeText({SecretStore::KeyProblem::KeyGone, {}});
    QVERIFY2(Startup::instance()->problem().contains(gone), qPrintable(Startup::instance()->problem()));
    QVERIFY(!Session::token()); // what the lost key sealed no longer opens
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::SecretService);
    // A new key, beside the old one, which was kept (never overwritten).
    const QByteArray newKey = Keyring::find(folder, soon(), soon()).key;
    QCOMPARE(newKey.size(), 32);
    QVERIFY(newKey != oldKey);
    QCOMPARE(Keyring::find(folder + QStringLiteral(" (set aside by the test)"), soon(), soon()).key, oldKey);

    restart();
    // The second start finds the new key in place, so the loss is not reported again.
    QVERIFY(!Startup::instance()->problem().contains(gone));
}

void KeyringTest::keyringThatDoesNotAnswerOpensNothing()
{
    useFolder(QStringLiteral("silent"));
    restart();
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-silent-1"));
    fx.server.stop();
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 130.6}}));
    QCOMPARE(Offline::pending(), 1);
    // Closed before the bytes are read, so that later writes of an open database cannot upset the
    // comparison below.
    await(Db::close());
    const QByteArray before = folderBytes();

    stopKeyring();
    restart();
    QVERIFY2(Startup::instance()->problem().contains(
                 Startup::keyNoticeText({SecretStore::KeyProblem::StoreSilent, {}})),
        qPrintable(Startup::instance()->problem()));
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::None);
    QVERIFY(!Db::isOpen());
    QVERIFY(!Session::token());
    QVERIFY(!QFile::exists(SecretStore::keyFilePath())); // no new key made
    QCOMPARE(folderBytes(), before);                     // nothing overwritten

    // The keyring answers again: everything is there.
    startKeyring();
    // The token and the queued payment both come back, which shows that the start without a
    // keyring neither replaced the key nor dropped data.
    restart();
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::SecretService);
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-silent-1"));
    QCOMPARE(Offline::pending(), 1);
    fx.server.restart();
}

VARNEL_TEST_MAIN(KeyringTest)
#include "tst_keyring.moc"
