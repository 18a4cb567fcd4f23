#include "software_look.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

class ElevationRedirect : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile && url.path().endsWith(QLatin1String("/QtQuick/Controls/Material/impl/ElevationEffect.qml")))
            return QUrl(QStringLiteral("qrc:/qt/qml/Varnel/look/SoftwareElevation.qml"));
        return url;
    }
};

} // namespace

namespace SoftwareLook {

bool active()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software")
        || qEnvironmentVariable("QT_QUICK_BACKEND").trimmed() == QLatin1String("software");
}

void install(QQmlEngine *engine)
{
    if (!active())
        return;
    static ElevationRedirect redirect;
    engine->addUrlInterceptor(&redirect);
}

} // namespace SoftwareLook
