// From process start to the first frame, beside a bare Qt Quick window with
// one label started the same way: a first start up to the sign-in screen, and
// a start with a stored session up to the home frame. The parent starts each
// kind in turn as a child process; the child writes the time of its first
// frame (for the home frame: the first frame that shows it) on the system's
// monotonic clock and exits, so that the figure leaves out its tear-down.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "app_main.h"
#include "app_startup.h"
#include "json_util.h"
#include "render_choice.h"
#include "secret_store.h"

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool holds(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return holds(c, objectName); });
}

// Exits at the first frame that shows an item of this name (any frame when
// empty) and writes when that frame was handed over for presenting. The
// signal may come from the render thread: the time is taken there, the rest
// on the user-interface thread.
void quitAtFirstFrameShowing(QQuickWindow *w, const QString &objectName)
{
    if (!w) {
        QCoreApplication::exit(2);
        return;
    }
    auto *swapped = new std::atomic<qint64>(0);
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [swapped] { swapped->store(nowNs()); }, Qt::DirectConnection);
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w,
        [w, swapped, objectName] {
            static bool done = false;
            if (done || (!objectName.isEmpty() && !holds(w->contentItem(), objectName)))
                return;
            done = true;
            std::printf("%lld\n", static_cast<long long>(swapped->load()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void quitAtFirstFrame(QQuickWindow *w) { quitAtFirstFrameShowing(w, {}); }
void quitAtHomeFrame(QQuickWindow *w) { quitAtFirstFrameShowing(w, QStringLiteral("HomeScreen")); }

// A signed-in owner who works in every branch: the frame with all its entries.
void storeSession()
{
    json::object user;
    user["id"] = 1;
    user["name"] = "Elvin Məmmədov";
    user["role"] = "owner";
    user["abilities"] = json::object {{"is_owner", true}, {"all_branches", true}};
    QSettings s;
    s.setValue(QStringLiteral("token"), SecretStore::protect("tok-bench"));
    s.setValue(QStringLiteral("user"), Json::write(user));
    s.sync();
}

int child(int argc, char *argv[], const QString &kind)
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    RenderChoice::probeWith(QCoreApplication::applicationFilePath());
    if (kind == QLatin1String("session")) {
        storeSession();
        return 0;
    }
    if (kind == QLatin1String("app"))
        return AppMain::exec(quitAtFirstFrame);
    if (kind == QLatin1String("home"))
        return AppMain::exec(quitAtHomeFrame);
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 800; visible: true; "
        "Label { anchors.centerIn: parent; text: \"Varnel Rorozuv\" } }\n");
    quitAtFirstFrame(qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)));
    return app.exec();
}

double runOnce(const QString &program, const QString &kind, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    const qint64 start = nowNs();
    p.start(program, {QStringLiteral("--child"), kind});
    p.waitForFinished(30000);
    if (p.exitCode() != 0)
        std::fprintf(
            stderr, "%s exited with %d: %s\n", qPrintable(kind), p.exitCode(), p.readAllStandardError().constData());
    bool ok = false;
    const qint64 frame = p.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? (frame - start) / 1e6 : 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QProcessEnvironment environmentIn(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    return env;
}

} // namespace

int main(int argc, char *argv[])
{
    if (RenderChoice::isProbeRun(argc, argv))
        return RenderChoice::probeMain(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]));

    QCoreApplication app(argc, argv);
    const QString program = app.applicationFilePath();
    QTemporaryDir firstHome;   // a first start: no session, a new database
    QTemporaryDir sessionHome; // a session stored by an earlier sign-in
    const QProcessEnvironment first = environmentIn(firstHome.path());
    const QProcessEnvironment signedIn = environmentIn(sessionHome.path());
    runOnce(program, QStringLiteral("session"), signedIn);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    std::vector<double> appTimes, homeTimes, bareTimes, appRatios, homeRatios;
    runOnce(program, QStringLiteral("bare"), first); // warm the caches
    runOnce(program, QStringLiteral("app"), first);
    runOnce(program, QStringLiteral("home"), signedIn);
    for (int i = 0; i < runs; ++i) {
        const double a = runOnce(program, QStringLiteral("app"), first);
        const double b = runOnce(program, QStringLiteral("bare"), first);
        const double h = runOnce(program, QStringLiteral("home"), signedIn);
        appTimes.push_back(a);
        bareTimes.push_back(b);
        homeTimes.push_back(h);
        appRatios.push_back(a / b);
        homeRatios.push_back(h / b);
    }
    std::printf("first frame (medians of %d): bare window %.0f ms; sign-in screen %.0f ms, ratio %.2f; "
                "home frame with a stored session %.0f ms, ratio %.2f\n",
        runs, median(bareTimes), median(appTimes), median(appRatios), median(homeTimes), median(homeRatios));
    return 0;
}
