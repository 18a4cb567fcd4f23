#include "app_startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>

extern void qml_register_types_Varnel();

namespace AppStartup {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varnel"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnel Rorozuv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    // The desktop entry of the installed program (packaging/), by which the
    // desktop shows the window with the program's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("az.varnel.rorozuv"));
}

void setStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The scene graph packs small pictures into one texture whose size it
    // takes from the window's (2048 x 1024 for 1280 x 800: 8 MB held for a
    // logo and a few icons). 512 x 512 holds them all; a larger picture gets
    // a texture of its own, as it would anyway.
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
}

void registerQmlTypes()
{
    // The reference keeps the registration object in the final program.
    volatile auto keep = &qml_register_types_Varnel;
    (void)keep;
}

} // namespace AppStartup
