/*
 * Runs either a render probe or the program itself, as the arguments decide.
 */
#include <QApplication>

#include "app_main.h"
#include "app_startup.h"
#include "render_choice.h"

int main(int argc, char *argv[])
{
    AppStartup::setApplicationNames();
    // A probe run ends here, before the style is set.
    if (RenderChoice::isProbeRun(argc, argv))
        return RenderChoice::probeMain(argc, argv);
    AppStartup::setStyle();
    QApplication app(argc, argv);
    RenderChoice::probeWith(QCoreApplication::applicationFilePath());
    return AppMain::exec();
}
