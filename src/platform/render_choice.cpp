/*
 * Picks how Qt Quick draws, from environment variables, the installation's setting or the OpenGL
 * renderer string. probeWith() has to name the program before apply(), which gathers the inputs
 * and lets decide() turn them into a Choice. In auto mode the renderer string comes from the
 * preferences, else from a child process, else from this process. Using a remembered string sets
 * refreshDue(), which makes refreshAfterStart() probe again and store the answer for the next
 * start.
 */
#include "render_choice.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "installation.h"

Q_LOGGING_CATEGORY(lcRender, "varnel.render", QtWarningMsg)

namespace RenderChoice {

// Unknown text gives nothing rather than Auto, so that decide() can report a bad variable, while
// apply() turns a bad setting into Auto.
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
    // Part of the string is enough, because drivers add details: "llvmpipe (LLVM, 256 bits)"
    // matches "llvmpipe".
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
    // The driver owns this text, so it is copied into a QString while the context is still
    // current.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
#else
    return {};
#endif
}

namespace {

// Set by probeWith(); while it is empty, apply() and refreshAfterStart() start no child.
QString &probeProgram()
{
    static QString program;
    return program;
}

bool &refreshDue()
{
    static bool due = false;
    return due;
}

const QString displayKey = QStringLiteral("render/probed_display");
const QString rendererKey = QStringLiteral("render/probed_renderer");

// The probe's line: the renderer string (empty for no OpenGL) and its end.
std::optional<QString> probeLine(const QByteArray &out)
{
    // The only line end must be the last byte. A lone line end is a valid answer, the empty string
    // for no OpenGL; no output at all, or two lines, gives nothing.
    if (out.size() > 4096 || !out.endsWith('\n') || out.count('\n') != 1)
        return std::nullopt;
    return QString::fromUtf8(out.chopped(1)).trimmed();
}

} // namespace

std::optional<QString> probeInChild(const QString &program, const QStringList &arguments, int msecs)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, arguments, QIODevice::ReadOnly);
    // This is also false when the program could not be started; then nothing is running and there
    // is nothing to kill.
    if (!p.waitForFinished(msecs)) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);
        }
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return probeLine(p.readAllStandardOutput());
}

bool isProbeRun(int argc, char *argv[]) { return argc == 2 && std::strcmp(argv[1], probeArgument) == 0; }

int probeMain(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // A line end inside the name would make probeLine() refuse the answer, so it becomes a blank.
    const QByteArray line = probeOpenGLRenderer().toUtf8().replace('\n', ' ') + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    return 0;
}

void probeWith(const QString &program) { probeProgram() = program; }

QString displayName()
{
    // On X11 this may read "xcb||:0|". A change in one part is enough for the remembered answer to
    // be passed over. The platform's name is known only once a QGuiApplication exists.
    return QGuiApplication::platformName() + QLatin1Char('|') + qEnvironmentVariable("WAYLAND_DISPLAY")
        + QLatin1Char('|') + qEnvironmentVariable("DISPLAY") + QLatin1Char('|') + qEnvironmentVariable("SESSIONNAME");
}

std::optional<QString> rememberedRenderer(const QString &display)
{
    QSettings s;
    // An empty renderer is a real answer (no OpenGL), so contains() is what tells it from none
    // kept.
    if (s.value(displayKey).toString() != display || !s.contains(rendererKey))
        return std::nullopt;
    return s.value(rendererKey).toString();
}

void rememberRenderer(const QString &display, const QString &renderer)
{
    QSettings s;
    s.setValue(displayKey, display);
    s.setValue(rendererKey, renderer);
    s.sync();
}

// Null and empty differ here: an empty variable counts as set, matches no mode and is passed over
// with a note, and the setting stands.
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
    // With "llvmpipe" the choice is software and the reason quotes the name; an empty string gives
    // "software: no OpenGL".
    if (isSoftwareRasterizer(renderer))
        return {true,
            (renderer.isEmpty() ? QStringLiteral("software: no OpenGL")
                                : QStringLiteral("software: OpenGL draws on the processor (%1)").arg(renderer))
                + passedOver};
    return {false, QStringLiteral("default: OpenGL renderer %1").arg(renderer) + passedOver};
}

Choice apply()
{
    // Returns without calling setGraphicsApi(); the flag then only reports whether
    // QT_QUICK_BACKEND reads "software".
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
    const auto probe = [] {
        const QString display = displayName();
        if (std::optional<QString> known = rememberedRenderer(display)) {
            refreshDue() = true;
            return *known;
        }
        if (!probeProgram().isEmpty())
            if (std::optional<QString> r = probeInChild(probeProgram(), {QLatin1String(probeArgument)}, 10000)) {
                rememberRenderer(display, *r);
                return *r;
            }
        // This answer is not stored, so the next start on this display probes again.
        return probeOpenGLRenderer();
    };
    const Choice c = decide(variable, setting, probe);
    // For the default choice nothing is set, which leaves the pick to Qt.
    if (c.software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The quote mark after the name occurs in the note on a passed-over variable, but not in
    // "forced by VARNEL_RENDERER", so a valid variable does not raise a warning.
    if (c.why.contains(QLatin1String("VARNEL_RENDERER \"")))
        qWarning("%s", qPrintable(c.why));
    else
        qCDebug(lcRender, "%s", qPrintable(c.why));
    return c;
}

void refreshAfterStart()
{
    // The exchange clears the flag, so a second call schedules nothing.
    if (!std::exchange(refreshDue(), false) || probeProgram().isEmpty())
        return;
    // Well after the first pages have loaded, on a processor of its own.
    QTimer::singleShot(15000, qApp, [] {
        auto *p = new QProcess(qApp);
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        // Read as the child starts, so that its answer is stored under the display it was asked
        // on.
        const QString display = displayName();
        QObject::connect(p, &QProcess::finished, p, [p, display](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                if (const std::optional<QString> r = probeLine(p->readAllStandardOutput()))
                    rememberRenderer(display, *r);
            p->deleteLater();
        });
        // A process that fails to start never emits finished(), so it is deleted here. After a
        // crash or a kill finished() does come, and deleting here too is not needed.
        QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                p->deleteLater();
        });
        // The kill timer set after this belongs to p and lapses when p is deleted first.
        p->start(probeProgram(), {QLatin1String(probeArgument)}, QIODevice::ReadOnly);
        // One that hangs is ended (and then goes as a finished one does).
        QTimer::singleShot(30000, p, [p] { p->kill(); });
    });
}

} // namespace RenderChoice
