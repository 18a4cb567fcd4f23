#include "app_startup.h"

#include <QCoreApplication>
#include <QQuickStyle>

extern void qml_register_types_Varnel();

namespace AppStartup {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varnel"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnel Rorozuv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
}

void setStyle() { QQuickStyle::setStyle(QStringLiteral("Material")); }

void registerQmlTypes()
{
    // The reference keeps the registration object in the final program.
    volatile auto keep = &qml_register_types_Varnel;
    (void)keep;
}

} // namespace AppStartup
