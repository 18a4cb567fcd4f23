// The Debian package of this build's program, as `cpack -G DEB` makes it:
// what Debian's own checks say of it (lintian, desktop-file-validate,
// appstreamcli), what it holds and depends on, and the program from the
// unpacked package started to the sign-in screen's first frame.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "installation.h"
#include "test_env.h"

namespace {

constexpr int toolLimitMs = 120000;
// How long the program may take to show its window on a loaded machine.
constexpr int startLimitMs = 60000;

const QString appId = QStringLiteral("az.varnel.rorozuv");
const QString packageFile = QStringLiteral("varnel-rorozuv_" VARNEL_VERSION "_amd64.deb");

struct Run
{
    int code = -1;
    QString output; // standard output and error, merged
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(toolLimitMs) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        r.output = program + QStringLiteral(" did not finish: ") + p.errorString();
        return r;
    }
    r.code = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// Every file (not folder) below root, by its path from root.
QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class PackageTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_deb;
    QString m_root;

private Q_SLOTS:
    void initTestCase();
    void lintianFindsNoError();
    void control();
    void holdsWhatTheProgramNeedsAndNothingElse();
    void desktopEntryAndMetainfo();
    void settingsTemplateAsksForTheServer();
    void programStartsToSignIn();
};

void PackageTest::initTestCase()
{
    for (const char *tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "lintian", "desktop-file-validate", "appstreamcli"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
            qPrintable(QStringLiteral("%1 is not installed (scripts/deps installs it)").arg(QLatin1String(tool))));
    QVERIFY(m_dir.isValid());
    const Run made = run(QStringLiteral("cpack"),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
            QStringLiteral(VARNEL_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), m_dir.path()});
    QVERIFY2(made.code == 0, qPrintable(made.output));
    m_deb = m_dir.filePath(packageFile);
    QVERIFY2(QFile::exists(m_deb), qPrintable(made.output));
    m_root = m_dir.filePath(QStringLiteral("root"));
    const Run unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(unpacked.code == 0, qPrintable(unpacked.output));
}

void PackageTest::lintianFindsNoError()
{
    const Run r = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
    QVERIFY2(r.code == 0, qPrintable(r.output));
    QVERIFY2(!r.output.contains(QLatin1String("E: ")), qPrintable(r.output));
}

// Its name and version; the libraries it links (as dpkg-shlibdeps finds
// them) and the QML modules it loads; the settings kept as a conffile where
// the program reads them.
void PackageTest::control()
{
    const Run fields = run(QStringLiteral("dpkg-deb"),
        {QStringLiteral("-f"), m_deb, QStringLiteral("Package"), QStringLiteral("Version"),
            QStringLiteral("Architecture"), QStringLiteral("Depends")});
    QVERIFY2(fields.code == 0, qPrintable(fields.output));
    QHash<QString, QString> field;
    for (const QString &line : fields.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        field.insert(line.section(QStringLiteral(": "), 0, 0), line.section(QStringLiteral(": "), 1));
    QCOMPARE(field.value(QStringLiteral("Package")), QStringLiteral("varnel-rorozuv"));
    QCOMPARE(field.value(QStringLiteral("Version")), QStringLiteral(VARNEL_VERSION));
    QCOMPARE(field.value(QStringLiteral("Architecture")), QStringLiteral("amd64"));
    const QString depends = field.value(QStringLiteral("Depends"));
    for (const char *dependency : {"libqt6quick6 (", "libqt6core6 (", "libsodium23 (", "libsqlite3-0 (",
             "qml6-module-qtquick-controls", "qml6-module-qtquick-dialogs",
             "qml6-module-qtmultimedia", "qml6-module-qtquick-layouts"})
        QVERIFY2(depends.contains(QLatin1String(dependency)), qPrintable(dependency + (QLatin1Char('\n') + depends)));

    const QString control = m_dir.filePath(QStringLiteral("control"));
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), m_deb, control}).code, 0);
    QFile conffiles(control + QStringLiteral("/conffiles"));
    QVERIFY(conffiles.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(conffiles.readAll()).trimmed(), Installation::systemFile());
}

// Exactly these files: no tool, test or server of the build.
void PackageTest::holdsWhatTheProgramNeedsAndNothingElse()
{
    const QStringList expected {
        QStringLiteral("etc/varnel-rorozuv/installation.json"),
        QStringLiteral("usr/bin/varnel-rorozuv"),
        QStringLiteral("usr/share/applications/") + appId + QStringLiteral(".desktop"),
        QStringLiteral("usr/share/doc/varnel-rorozuv/changelog.gz"),
        QStringLiteral("usr/share/doc/varnel-rorozuv/copyright"),
        QStringLiteral("usr/share/icons/hicolor/128x128/apps/") + appId + QStringLiteral(".png"),
        QStringLiteral("usr/share/icons/hicolor/256x256/apps/") + appId + QStringLiteral(".png"),
        QStringLiteral("usr/share/icons/hicolor/48x48/apps/") + appId + QStringLiteral(".png"),
        QStringLiteral("usr/share/metainfo/") + appId + QStringLiteral(".metainfo.xml"),
    };
    QCOMPARE(filesBelow(m_root), expected);
    for (int size : {48, 128, 256}) {
        const QImage icon(m_root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(size) + appId
            + QStringLiteral(".png"));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }
    QVERIFY(QFileInfo(m_root + QStringLiteral("/usr/bin/varnel-rorozuv")).isExecutable());
}

// Both validators say nothing but their success; the entry starts the
// installed program with its installed icon, and the metainfo names the entry.
void PackageTest::desktopEntryAndMetainfo()
{
    const QString entry = m_root + QStringLiteral("/usr/share/applications/") + appId + QStringLiteral(".desktop");
    const Run desktop = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(desktop.code == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
    const QString metainfo = m_root + QStringLiteral("/usr/share/metainfo/") + appId + QStringLiteral(".metainfo.xml");
    const Run appstream = run(QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--strict"), metainfo});
    QVERIFY2(appstream.code == 0, qPrintable(appstream.output));
    QCOMPARE(appstream.output.trimmed(), QStringLiteral("✔ Validation was successful."));

    QFile f(entry);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("Name=Varnel Rorozuv")));
    QVERIFY(lines.contains(QStringLiteral("Exec=varnel-rorozuv")));
    QVERIFY(lines.contains(QStringLiteral("Icon=") + appId));
    QVERIFY(lines.contains(QStringLiteral("Categories=Office;Finance;")));
    QFile m(metainfo);
    QVERIFY(m.open(QIODevice::ReadOnly));
    const QByteArray xml = m.readAll();
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + appId.toUtf8() + ".desktop</launchable>"));
    QVERIFY(xml.contains("<release version=\"" VARNEL_VERSION "\""));
}

// The file the package gives the administrator names no server yet: the
// program says which setting is missing rather than talk to none.
void PackageTest::settingsTemplateAsksForTheServer()
{
    const Installation::Settings before = Installation::settings();
    const QStringList problems = Installation::load(m_root + Installation::systemFile());
    Installation::setForTesting(before);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(QStringLiteral("api_base_url qəbul edilmədi: ")), qPrintable(problems.first()));
}

// The unpacked program, with the system's Qt and QML modules and settings
// beside it, shows the sign-in screen; its log says when the first frame of
// the window is shown and which page it holds.
void PackageTest::programStartsToSignIn()
{
    const QString bin = m_root + QStringLiteral("/usr/bin");
    QFile settings(bin + QStringLiteral("/installation.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"api_base_url": "http://127.0.0.1:9/api/v1", "update_base_url": "http://127.0.0.1:9"})");
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = m_dir.filePath(QString::fromLatin1(name).toLower());
        QVERIFY(QDir().mkpath(dir));
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QLatin1String(name), dir);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("VARNEL_RENDERER"), QStringLiteral("software"));
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("varnel.start.debug=true"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QString log;
    connect(&program, &QProcess::readyRead, this, [&] { log += QString::fromUtf8(program.readAll()); });
    program.start(bin + QStringLiteral("/varnel-rorozuv"), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(
        log.contains(QLatin1String("first frame shown:")) || program.state() == QProcess::NotRunning, startLimitMs);
    const bool running = program.state() == QProcess::Running;
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished();
    log += QString::fromUtf8(program.readAll());
    QVERIFY2(running, qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("first frame shown: LoginScreen")), qPrintable(log));
    // Nothing of its QML failed to load.
    QVERIFY2(!log.contains(QLatin1String("qrc:/")), qPrintable(log));
}

VARNEL_TEST_MAIN(PackageTest)
#include "tst_package.moc"
