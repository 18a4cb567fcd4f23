#include <QApplication>

#include "app_main.h"
#include "app_startup.h"

int main(int argc, char *argv[])
{
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    QApplication app(argc, argv);
    return AppMain::exec();
}
