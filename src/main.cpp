#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QTranslator>

#include "app/startup.h"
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

    // Azerbaijani first, English second, for the toolkit's own texts too.
    QLocale::setDefault(QLocale(QLocale::Azerbaijani, QLocale::Azerbaijan));
    QTranslator toolkit;
    if (toolkit.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&toolkit);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    Startup::run([&engine] {
        engine.loadData("import Varnel\nVarnelApp {}\n");
        if (engine.rootObjects().isEmpty())
            QCoreApplication::exit(1);
    });
    return app.exec();
}
