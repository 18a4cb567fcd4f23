// What the sign-in screen's animated brand panel costs while it runs: the
// process time (user and system, all threads) of the wide sign-in screen over
// a span of seconds, with the panel and with its slot left empty, each in a
// child process of its own, and the panel's frames a second. The window is
// drawn as the program would draw it here (render_choice.h); the same pair
// is measured again with the toolkit's default renderer forced, for
// comparison. Run under Xvfb: xvfb-run -a bench/bench_brand_panel_bench [seconds]
#include <QApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app_startup.h"
#include "login_animation.h"
#include "render_choice.h"
#include "software_look.h"
#include "theme.h"

namespace {

double processSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *c : item->childItems())
        if (QQuickItem *f = find(c, name))
            return f;
    return nullptr;
}

int child(int argc, char *argv[], bool withPanel, int seconds)
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    AppStartup::registerQmlTypes();
    const RenderChoice::Choice renderer = RenderChoice::apply();
    Theme::installFonts();
    QQmlApplicationEngine engine;
    SoftwareLook::install(&engine);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData("import QtQuick\nimport Varnel\n"
                    "AppWindow { width: 1280; height: 800; visible: true; LoginScreen { anchors.fill: parent } }\n");
    auto *w = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!w)
        return 2;
    if (!withPanel) {
        QQuickItem *slot = find(w->contentItem(), QStringLiteral("brandPanelLoader"));
        if (!slot)
            return 3;
        // Nothing to make, whenever the slot becomes active.
        slot->setProperty("sourceComponent", QVariant::fromValue<QQmlComponent *>(nullptr));
    }
    double start = 0;
    int frames = 0;
    int panelFrames = 0;
    const auto drawnByPanel = [w] {
        auto *b = qobject_cast<VarnelBackdrop *>(find(w->contentItem(), QStringLiteral("brandBackdrop")));
        return b ? b->framesDrawn() : 0;
    };
    QObject::connect(
        w, &QQuickWindow::frameSwapped, w, [&frames] { ++frames; }, Qt::DirectConnection);
    // Two seconds to settle, then the span measured.
    QTimer::singleShot(2000, [&] {
        start = processSeconds();
        frames = 0;
        panelFrames = drawnByPanel();
    });
    QTimer::singleShot(2000 + seconds * 1000, [&] {
        std::fprintf(stderr, "%s\n", qPrintable(renderer.why));
        std::printf("%.4f %d %d\n", processSeconds() - start, frames, drawnByPanel() - panelFrames);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}

struct Figures
{
    double cpu = 0;
    int frames = 0;
    int panelFrames = 0;
    QString renderer;
};

Figures run(const QString &program, const QString &kind, int seconds, const QString &forced = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!forced.isEmpty())
        env.insert(QStringLiteral("VARNEL_RENDERER"), forced);
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--child"), kind, QString::number(seconds)});
    p.waitForFinished(60000 + seconds * 1000);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last();
    return {parts.value(0).toDouble(), parts.value(1).toInt(), parts.value(2).toInt(), why};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QByteArray(argv[2]) == "panel", QByteArray(argv[3]).toInt());
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    for (const QString &forced : {QString(), QStringLiteral("default")}) {
        const Figures bare = run(app.applicationFilePath(), QStringLiteral("bare"), seconds, forced);
        const Figures panel = run(app.applicationFilePath(), QStringLiteral("panel"), seconds, forced);
        std::printf("%s renderer (%s)\n  process time over %d s: sign-in screen without the panel %.2f s "
                    "(%.1f %% of one core, %d frames), with the panel %.2f s (%.1f %%, %d frames, the panel "
                    "%.1f a second); the panel costs %.1f %% of one core\n",
            forced.isEmpty() ? "the program's" : "forced default", qPrintable(panel.renderer), seconds, bare.cpu,
            100 * bare.cpu / seconds, bare.frames, panel.cpu, 100 * panel.cpu / seconds, panel.frames,
            double(panel.panelFrames) / seconds, 100 * (panel.cpu - bare.cpu) / seconds);
    }
    return 0;
}
