// The data key where no Secret Service answers: the user-only key file of
// the data folder, found without waiting longer than the program allows
// for a service that does not answer.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "api_fixture.h"
#include "db.h"
#include "secret_store.h"
#include "session.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

QStringList keyLog;
QtMessageHandler previousHandler = nullptr;

void keepKeyLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "varnel.keys")
        keyLog.append(message);
    previousHandler(type, context, message);
}

// A socket that takes connections and never says a word: a bus (or a
// service behind it) that does not answer.
int silentSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), size_t(std::min<qsizetype>(p.size(), sizeof(addr.sun_path) - 1)));
    ::unlink(p.constData());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class KeyFileTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    int silent = -1;

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(keepKeyLines);
        silent = silentSocket(TestEnv::dataDir() + QStringLiteral("/silent-bus"));
        QVERIFY(silent >= 0);
    }
    void cleanupTestCase() { ::close(silent); }
    void init() { fx.reset(); }

    void keyFileWhenNoServiceAnswers_data();
    void keyFileWhenNoServiceAnswers();
};

void KeyFileTest::keyFileWhenNoServiceAnswers_data()
{
    QTest::addColumn<QString>("bus");
    QTest::newRow("no session bus") << QStringLiteral("unix:path=%1/no-bus").arg(TestEnv::dataDir());
    QTest::newRow("a bus that does not answer") << QStringLiteral("unix:path=%1/silent-bus").arg(TestEnv::dataDir());
}

void KeyFileTest::keyFileWhenNoServiceAnswers()
{
    QFETCH(QString, bus);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestEnv::dataDir() + QStringLiteral("/") + QTest::currentDataTag()));
    await(Db::close());
    SecretStore::forgetKeyForTesting();
    SecretStore::setServiceWaitForTesting(300ms);
    keyLog.clear();

    QElapsedTimer took;
    took.start();
    QCOMPARE(SecretStore::open(), SecretStore::KeyHome::KeyFile);
    // Bounded: a silent service would hold it for the bus's own 25 seconds.
    QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(keyLog.size(), 1);
    QVERIFY2(keyLog[0].startsWith(QStringLiteral("the data key is kept in the key file ") + SecretStore::keyFilePath()
                 + QStringLiteral(" (no Secret Service answered:")),
        qPrintable(keyLog[0]));
    QCOMPARE(QFileInfo(SecretStore::keyFilePath()).size(), 32);
    QCOMPARE(modeOf(SecretStore::keyFilePath()), 0600);
    QCOMPARE(QSettings().value(QStringLiteral("data_key_home")).toString(), QStringLiteral("file"));

    // What it seals opens after a restart, with the same file.
    await(Db::init());
    fx.signIn(ApiFixture::user(), QStringLiteral("tok-file-9"));
    Session::resetForTesting();
    SecretStore::forgetKeyForTesting();
    Session::load();
    QCOMPARE(Session::token().value_or(QString()), QStringLiteral("tok-file-9"));
    QCOMPARE(SecretStore::keyHome(), SecretStore::KeyHome::KeyFile);
    SecretStore::setServiceWaitForTesting(3000ms);
}

VARNEL_TEST_MAIN(KeyFileTest)
#include "tst_key_file.moc"
