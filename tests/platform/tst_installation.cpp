// The settings of the installation: which files and values are taken, and
// how a refused one is shown when the program starts.
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "startup.h"
#include "startup_notice.h"
#include "installation.h"
#include "qml_harness.h"
#include "test_env.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QByteArray withApi(const QByteArray &url) { return R"({"api_base_url": ")" + url + R"("})"; }

// Every text shown inside the item, its descendants included.
QStringList textsBelow(QQuickItem *item)
{
    QStringList out;
    if (!item)
        return out;
    const QVariant t = item->property("text");
    if (t.isValid())
        out << t.toString();
    for (QQuickItem *child : item->childItems())
        out << textsBelow(child);
    return out;
}

} // namespace

class InstallationTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    Installation::Settings before;
    QString file;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        before = Installation::settings();
        file = TestEnv::dataDir() + QStringLiteral("/installation.json");
        QFile::remove(file);
        QDir(file).removeRecursively();
        Startup::setProblemForTesting(QString());
    }
    void cleanup() { Installation::setForTesting(before); }

    void filesAndValues_data();
    void filesAndValues();
    void refusedValueIsShownWhenTheWindowOpens();
    void whichFile_data();
    void whichFile();
};

void InstallationTest::filesAndValues_data()
{
    QTest::addColumn<QString>("kind"); // file, folder, fifo, none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("api");     // the base URL afterwards; "-" for the one before
    QTest::addColumn<QString>("problem"); // a part of the problem line; empty for none

    const QString refused = QStringLiteral("api_base_url qəbul edilmədi: ");
    QTest::newRow("https") << "file" << withApi("https://pawn.example.az/api/v1") << "https://pawn.example.az/api/v1"
                           << "";
    QTest::newRow("byte-order mark skipped")
        << "file"
        << "\xEF\xBB\xBF" + withApi("https://pawn.example.az/api/v1") << "https://pawn.example.az/api/v1"
        << "";
    QTest::newRow("one trailing slash") << "file" << withApi("https://pawn.example.az/api/v1/")
                                        << "https://pawn.example.az/api/v1"
                                        << "";
    QTest::newRow("user and password") << "file" << withApi("https://kassa:gizli@pawn.example.az/api/v1") << "-"
                                       << refused + "ünvanda istifadəçi adı və ya şifrə olmamalıdır";
    QTest::newRow("user name only") << "file" << withApi("https://kassa@pawn.example.az/api/v1") << "-"
                                    << refused + "ünvanda istifadəçi adı və ya şifrə olmamalıdır";
    QTest::newRow("query") << "file" << withApi("https://pawn.example.az/api/v1?branch=2") << "-"
                           << refused + "ünvanda sorğu hissəsi (?) olmamalıdır";
    QTest::newRow("fragment") << "file" << withApi("https://pawn.example.az/api/v1#x") << "-"
                              << refused + "ünvanda # hissəsi olmamalıdır";
    QTest::newRow("wrong path") << "file" << withApi("https://pawn.example.az/api/v2") << "-"
                                << refused + "ünvanın yolu dəqiq /api/v1 olmalıdır";
    QTest::newRow("path with more in front") << "file" << withApi("https://pawn.example.az/x/api/v1") << "-"
                                             << refused + "ünvanın yolu dəqiq /api/v1 olmalıdır";
    QTest::newRow("http elsewhere") << "file" << withApi("http://pawn.example.az/api/v1") << "-"
                                    << refused + "ünvan https olmalıdır";
    QTest::newRow("value of the wrong type")
        << "file" << QByteArray(R"({"api_base_url": 443})") << "-" << refused + "mətn olmalıdır";
    QTest::newRow("empty value") << "file" << withApi("") << "-" << refused + "ünvan düzgün deyil";
    QTest::newRow("update address: any path, but no password")
        << "file" << QByteArray(R"({"api_base_url": "https://pawn.example.az/api/v1",
                          "update_base_url": "https://u:p@up.example.az/files"})")
        << "https://pawn.example.az/api/v1"
        << "update_base_url qəbul edilmədi: ünvanda istifadəçi adı və ya şifrə olmamalıdır";
    QTest::newRow("a support text of the wrong type")
        << "file" << QByteArray(R"({"api_base_url": "https://pawn.example.az/api/v1", "support_phone": 123})")
        << "https://pawn.example.az/api/v1"
        << "support_phone qəbul edilmədi: mətn olmalıdır";
    // Without a server of its own the program would talk to no server: a file
    // that names none is refused like an unreadable one.
    QTest::newRow("an empty object") << "file" << QByteArray("{}") << "-"
                                     << "api_base_url verilməyib: serverin ünvanı yoxdur.";
    QTest::newRow("only the update server")
        << "file" << QByteArray(R"({"update_base_url": "https://up.example.az"})") << "-"
        << "api_base_url verilməyib: serverin ünvanı yoxdur.";
    QTest::newRow("not JSON") << "file" << QByteArray("{api_base_url: x}") << "-"
                              << "JSON deyil";
    QTest::newRow("not an object") << "file" << QByteArray("[]") << "-"
                                   << "JSON obyekti deyil";
    QByteArray padded = withApi("https://pawn.example.az/api/v1");
    padded += QByteArray(Installation::maxFileBytes - padded.size(), ' ');
    QTest::newRow("exactly 64 KB") << "file" << padded << "https://pawn.example.az/api/v1"
                                   << "";
    QTest::newRow("too big") << "file" << padded + ' ' << "-"
                             << "fayl çox böyükdür (ən çoxu 64 KB)";
    QTest::newRow("a folder") << "folder" << QByteArray() << "-"
                              << "adi fayl deyil";
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe, never opened") << "fifo" << QByteArray() << "-"
                                          << "adi fayl deyil";
#endif
    QTest::newRow("no file") << "none" << QByteArray() << "-"
                             << "installation.json faylı yoxdur: serverin ünvanı verilməyib.";
}

void InstallationTest::filesAndValues()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, api);
    QFETCH(QString, problem);
    if (kind == QLatin1String("file")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    }

    const QStringList problems = Installation::load(file);
    if (kind == QLatin1String("fifo"))
        QFile::remove(file);
    QCOMPARE(Installation::settings().apiBaseUrl, api == QLatin1String("-") ? before.apiBaseUrl : api);
    QCOMPARE(Installation::settings().problems, problems);
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
    }
    // A refused value is not read by the rest of the program either.
    if (kind == QLatin1String("file") && content.contains("support_phone"))
        QCOMPARE(Installation::value("support_phone", QStringLiteral("fallback")), QStringLiteral("fallback"));

    // Start-up says so.
    await(Startup::run([] {}));
    const QString shown = Startup::instance()->problem();
    if (problem.isEmpty()) {
        QCOMPARE(shown, QString());
    } else {
        QVERIFY2(shown.startsWith(QStringLiteral("Quraşdırma ayarları qəbul edilmədi:\n")), qPrintable(shown));
        QVERIFY2(shown.contains(problem), qPrintable(shown));
    }
}

void InstallationTest::refusedValueIsShownWhenTheWindowOpens()
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(withApi("https://kassa:gizli@pawn.example.az/api/v1"));
    f.close();
    Installation::load(file);
    await(Startup::run([] {}));

    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { }")));
    QObject *dialog = h.find(QStringLiteral("startupProblem"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    const QString texts = textsBelow(dialog->property("contentItem").value<QQuickItem *>()).join(QLatin1Char('\n'));
    QVERIFY2(texts.contains(QStringLiteral("api_base_url qəbul edilmədi: ünvanda istifadəçi adı və ya şifrə")),
        qPrintable(texts));
    QVERIFY(!texts.contains(QLatin1String("gizli"))); // the password in the address is not repeated
    // What waits for it (the update dialog) may open once it is closed.
    QVERIFY(StartupNotice::held());
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(!StartupNotice::held());
    VERIFY_NO_QML_WARNINGS(h);
}

// The file beside the program wins, whatever it is (one that cannot be read
// is refused, never passed over); without it, the system's.
void InstallationTest::whichFile_data()
{
    QTest::addColumn<QString>("beside"); // file, folder, dangling link, none
    QTest::addColumn<bool>("systemFile"); // the platform has one
    QTest::addColumn<bool>("besideWins");
    QTest::newRow("a build folder's file") << "file" << true << true;
    QTest::newRow("an installed program") << "none" << true << false;
    QTest::newRow("a folder of that name") << "folder" << true << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to nothing") << "dangling link" << true << true;
#endif
    QTest::newRow("no system file (Windows)") << "none" << false << true;
}

void InstallationTest::whichFile()
{
    QFETCH(QString, beside);
    QFETCH(bool, systemFile);
    QFETCH(bool, besideWins);
    const QString dir = TestEnv::dataDir() + QStringLiteral("/program");
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    const QString besideFile = dir + QStringLiteral("/installation.json");
    if (beside == QLatin1String("file")) {
        QFile f(besideFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(withApi("https://pawn.example.az/api/v1"));
    } else if (beside == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(besideFile));
    } else if (beside == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(dir + QStringLiteral("/gone.json"), besideFile));
    }
    const QString system = systemFile ? QStringLiteral("/etc/varnel-rorozuv/installation.json") : QString();
    QCOMPARE(Installation::fileFor(dir, system), besideWins ? besideFile : system);
#ifdef Q_OS_WIN
    QCOMPARE(Installation::systemFile(), QString());
#else
    QCOMPARE(Installation::systemFile(), QStringLiteral("/etc/varnel-rorozuv/installation.json"));
#endif
}

VARNEL_TEST_MAIN(InstallationTest)
#include "tst_installation.moc"
