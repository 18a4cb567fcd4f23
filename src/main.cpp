#include <QApplication>
#include <QQmlApplicationEngine>

#include "app_startup.h"
#include "installation.h"
#include "theme.h"

int main(int argc, char *argv[])
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    AppStartup::registerQmlTypes();
    for (const QString &problem : Installation::load(Installation::defaultFile()))
        qWarning("%s", qPrintable(problem));
    Theme::installFonts();
    // The light/dark choice is read before the window shows.
    appTheme().load();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData("import Varnel\nVarnelApp {}\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
