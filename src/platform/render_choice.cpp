#include "render_choice.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "installation.h"

Q_LOGGING_CATEGORY(lcRender, "varnel.render", QtWarningMsg)

namespace RenderChoice {

std::optional<Mode> parseMode(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("auto"))
        return Mode::Auto;
    if (t == QLatin1String("software"))
        return Mode::Software;
    if (t == QLatin1String("default"))
        return Mode::Default;
    return std::nullopt;
}

bool isSoftwareRasterizer(const QString &glRenderer)
{
    const QString r = glRenderer.trimmed().toLower();
    if (r.isEmpty())
        return true;
    // Mesa's llvmpipe, softpipe and swrast (and its Vulkan lavapipe), its
    // plain X11 and off-screen drivers, Google's SwiftShader (also behind
    // ANGLE), Windows' own OpenGL 1.1 and its Direct3D rasterizer, Apple's.
    static const char *const names[] = {"llvmpipe", "softpipe", "swrast", "lavapipe", "software rasterizer",
        "mesa x11", "mesa offscreen", "swiftshader", "gdi generic", "basic render driver", "software renderer"};
    for (const char *name : names)
        if (r.contains(QLatin1String(name)))
            return true;
    return false;
}

QString probeOpenGLRenderer()
{
#if QT_CONFIG(opengl)
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
#else
    return {};
#endif
}

Choice decide(const QString &variable, Mode setting, const std::function<QString()> &probe)
{
    QString passedOver;
    Mode mode = setting;
    QString from = QStringLiteral("the setting renderer");
    if (!variable.isNull()) {
        if (const auto m = parseMode(variable)) {
            mode = *m;
            from = QStringLiteral("VARNEL_RENDERER");
        } else {
            passedOver = QStringLiteral(" (VARNEL_RENDERER \"%1\" is not auto, software or default)").arg(variable);
        }
    }
    if (mode == Mode::Software)
        return {true, QStringLiteral("software: forced by %1").arg(from) + passedOver};
    if (mode == Mode::Default)
        return {false, QStringLiteral("default: forced by %1").arg(from) + passedOver};
    const QString renderer = probe();
    if (isSoftwareRasterizer(renderer))
        return {true,
            (renderer.isEmpty() ? QStringLiteral("software: no OpenGL")
                                : QStringLiteral("software: OpenGL draws on the processor (%1)").arg(renderer))
                + passedOver};
    return {false, QStringLiteral("default: OpenGL renderer %1").arg(renderer) + passedOver};
}

Choice apply()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND").trimmed() == QLatin1String("software");
        const Choice c {software, QStringLiteral("left to QT_QUICK_BACKEND / QSG_RHI_BACKEND")};
        qCDebug(lcRender, "%s", qPrintable(c.why));
        return c;
    }
    const Mode setting
        = parseMode(Installation::value("renderer", QStringLiteral("auto"))).value_or(Mode::Auto);
    const QString variable
        = qEnvironmentVariableIsSet("VARNEL_RENDERER") ? qEnvironmentVariable("VARNEL_RENDERER") : QString();
    const Choice c = decide(variable, setting, probeOpenGLRenderer);
    if (c.software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (c.why.contains(QLatin1String("VARNEL_RENDERER \"")))
        qWarning("%s", qPrintable(c.why));
    else
        qCDebug(lcRender, "%s", qPrintable(c.why));
    return c;
}

} // namespace RenderChoice
