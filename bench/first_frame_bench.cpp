// From process start to the first frame of the sign-in screen, beside a bare
// Qt Quick window with one label started the same way. The parent starts
// each kind in turn as a child process and times it from start to exit; a
// child exits at its first frame.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/app_main.h"
#include "app_startup.h"

namespace {

void quitAtFirstFrame(QQuickWindow *w)
{
    if (!w) {
        QCoreApplication::exit(2);
        return;
    }
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int child(int argc, char *argv[], const QString &kind)
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    if (kind == QLatin1String("app"))
        return AppMain::exec(quitAtFirstFrame);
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
    QElapsedTimer t;
    t.start();
    p.start(program, {QStringLiteral("--child"), kind});
    p.waitForFinished(30000);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0)
        std::fprintf(
            stderr, "%s exited with %d: %s\n", qPrintable(kind), p.exitCode(), p.readAllStandardError().constData());
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir home; // a first start: no session, a new database
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    std::vector<double> appTimes, bareTimes, ratios;
    runOnce(app.applicationFilePath(), QStringLiteral("bare"), env); // warm the caches
    runOnce(app.applicationFilePath(), QStringLiteral("app"), env);
    for (int i = 0; i < runs; ++i) {
        const double a = runOnce(app.applicationFilePath(), QStringLiteral("app"), env);
        const double b = runOnce(app.applicationFilePath(), QStringLiteral("bare"), env);
        appTimes.push_back(a);
        bareTimes.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("first frame: sign-in screen %.0f ms, bare window %.0f ms (medians of %d), median ratio %.2f\n",
        median(appTimes), median(bareTimes), runs, median(ratios));
    return 0;
}
