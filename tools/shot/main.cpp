// varnel-shot: a screenshot of a QML snippet of the Varnel module.
//
//   varnel-shot [--width 1280] [--height 800] [--dark] [--wait 700] [--out shot.png]
//               [--installation file.json] [--window] (SNIPPET | --file FILE)
//
// The snippet is QML after the imports "import QtQuick; import QtQuick.Controls;
// import Varnel" (lines of its own that begin with "import" are added to them).
// An item is put into an AppWindow, the program's themed root window, so that
// the theme, the fonts and the hosts of toasts and the support dialog are
// those of the program; a snippet whose root is a window (AppWindow,
// VarnelApp, ApplicationWindow, Window, or with --window) is shown as it is.
// The program's names, style and fonts are set as the program sets them; the
// light or dark mode is set for this run only (nothing is stored). After the
// wait the window is grabbed and saved as PNG.
//
// Run it offscreen (QT_QPA_PLATFORM=offscreen; no shadows) or under Xvfb:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bin/varnel-shot --dark --out /tmp/card.png
//       'AppCard { x: 40; y: 40; width: 360; Label { text: "Salam" } }'
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "app_startup.h"
#include "installation.h"
#include "render_choice.h"
#include "software_look.h"
#include "theme.h"

namespace {

int errors = 0;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    const QByteArray cat(ctx.category ? ctx.category : "");
    const bool qmlish = cat.startsWith("qml") || cat.startsWith("js") || cat.startsWith("qt.qml")
        || msg.contains(QLatin1String("qrc:")) || msg.contains(QLatin1String(".qml"));
    if (type != QtDebugMsg && type != QtInfoMsg && qmlish)
        ++errors;
    if (previous)
        previous(type, ctx, msg);
}

bool isWindowRoot(const QString &body)
{
    static const QRegularExpression root(QStringLiteral(
        "^\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\s*\\.\\s*)?(AppWindow|VarnelApp|ApplicationWindow|Window)\\s*\\{"));
    return root.match(body).hasMatch();
}

} // namespace

int main(int argc, char *argv[])
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    AppStartup::registerQmlTypes();

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Saves a screenshot of a QML snippet of the Varnel module."));
    p.addHelpOption();
    QCommandLineOption width(
        QStringLiteral("width"), QStringLiteral("Window width."), QStringLiteral("px"), QStringLiteral("1280"));
    QCommandLineOption height(
        QStringLiteral("height"), QStringLiteral("Window height."), QStringLiteral("px"), QStringLiteral("800"));
    QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark theme."));
    QCommandLineOption light(QStringLiteral("light"), QStringLiteral("The light theme (the default)."));
    QCommandLineOption wait(QStringLiteral("wait"), QStringLiteral("Milliseconds before the grab."),
        QStringLiteral("ms"), QStringLiteral("700"));
    QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("The PNG file."), QStringLiteral("file"), QStringLiteral("shot.png"));
    QCommandLineOption file(
        QStringLiteral("file"), QStringLiteral("Read the snippet from a file."), QStringLiteral("file"));
    QCommandLineOption installation(
        QStringLiteral("installation"), QStringLiteral("Settings of the installation to use."), QStringLiteral("file"));
    QCommandLineOption window(
        QStringLiteral("window"), QStringLiteral("The snippet's root is a window; show it as it is."));
    p.addOptions({width, height, dark, light, wait, out, file, installation, window});
    p.addPositionalArgument(QStringLiteral("snippet"), QStringLiteral("QML after the imports, e.g. 'AppCard { }'."));
    p.process(app);

    QString snippet;
    if (p.isSet(file)) {
        QFile f(p.value(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "varnel-shot: cannot read %s\n", qPrintable(p.value(file)));
            return 2;
        }
        snippet = QString::fromUtf8(f.readAll());
    } else if (!p.positionalArguments().isEmpty()) {
        snippet = p.positionalArguments().join(QLatin1Char(' '));
    } else {
        p.showHelp(2);
    }

    for (const QString &problem :
        Installation::load(p.isSet(installation) ? p.value(installation) : Installation::defaultFile()))
        std::fprintf(stderr, "varnel-shot: %s\n", qPrintable(problem));
    RenderChoice::apply();
    Theme::installFonts();
    appTheme().setMode(p.isSet(dark) ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);

    // The snippet's own imports go first.
    QString imports = QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Varnel\n");
    QString body;
    for (const QString &line : snippet.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("import ")))
            imports += line.trimmed() + QLatin1Char('\n');
        else
            body += line + QLatin1Char('\n');
    }
    const bool asWindow = p.isSet(window) || isWindowRoot(body);
    const QString source
        = imports + (asWindow ? body : QStringLiteral("AppWindow {\n") + body + QStringLiteral("\n}\n"));

    previous = qInstallMessageHandler(handler);
    QQmlEngine engine;
    SoftwareLook::install(&engine);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/shot/Shot.qml")));
    QObject *root = component.create();
    if (!root) {
        for (const QQmlError &e : component.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    auto *win = qobject_cast<QQuickWindow *>(root);
    if (!win) {
        std::fprintf(stderr, "varnel-shot: the snippet made no window\n");
        return 1;
    }
    win->resize(p.value(width).toInt(), p.value(height).toInt());
    win->show();

    const QString target = p.value(out);
    int status = 0;
    QTimer::singleShot(p.value(wait).toInt(), &app, [&] {
        const QImage image = win->grabWindow();
        if (image.isNull() || !image.save(target, "PNG")) {
            std::fprintf(stderr, "varnel-shot: could not save %s\n", qPrintable(target));
            status = 1;
        } else {
            std::printf("%s\n", qPrintable(target));
        }
        app.quit();
    });
    app.exec();
    delete root;
    if (status == 0 && errors > 0) {
        std::fprintf(stderr, "varnel-shot: %d warning(s) while loading\n", errors);
        status = 3;
    }
    return status;
}
