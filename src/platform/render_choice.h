#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// How Qt Quick draws the program's window. On a computer whose OpenGL is a
// software rasterizer (a virtual machine, a remote-desktop session, an
// office PC without a graphics driver) the default renderer redraws the
// whole window at every frame on the processor; Qt Quick's software
// renderer repaints only what changed there. So the program asks OpenGL at
// start which renderer it would get and uses the software one when that is
// a rasterizer or when there is no OpenGL at all. The setting `renderer` of
// the installation, or the variable VARNEL_RENDERER (which wins), forces
// either way: "software", "default" (the toolkit's own choice, whatever
// draws), or "auto".
namespace RenderChoice {

enum class Mode { Auto, Software, Default };

// "auto", "software" or "default" (case and blanks aside); nothing otherwise.
std::optional<Mode> parseMode(const QString &text);
// An OpenGL renderer string that names a rasterizer on the processor; an
// empty one (no OpenGL) counts as one too.
bool isSoftwareRasterizer(const QString &glRenderer);

// The OpenGL renderer string of a small offscreen context; empty when no
// context can be made.
QString probeOpenGLRenderer();

// The probe in a process of its own, so that the graphics driver it loads
// (tens of megabytes for a rasterizer such as llvmpipe, which the software
// renderer then never uses) does not stay in the program's memory: the
// program started with `probeArgument` prints the renderer string and a
// line end, and nothing else. Nothing when the process cannot be started,
// fails, prints anything else or takes longer than `msecs`.
inline constexpr char probeArgument[] = "--probe-renderer";
std::optional<QString> probeInChild(const QString &program, const QStringList &arguments, int msecs);
// Whether this process was started as such a probe, and its whole work.
bool isProbeRun(int argc, char *argv[]);
int probeMain(int argc, char *argv[]);
// The program whose probe runs apply() asks for (this executable, when its
// main() handles the probe); without one the probe runs in this process.
void probeWith(const QString &program);

// Where a probe's answer holds: the windowing system, the display and the
// session (a remote desktop draws elsewhere than the console).
QString displayName();
// What the probe answered at an earlier start on this display, kept with
// the user's preferences; nothing for another display or none kept.
std::optional<QString> rememberedRenderer(const QString &display);
void rememberRenderer(const QString &display, const QString &renderer);

struct Choice
{
    bool software = false;
    QString why; // one line: what decided
};

// From the variable's text (null when unset), the setting's mode and the
// probe, asked only when neither forces a renderer. A variable that is not
// one of the modes is passed over, and said so in `why`.
Choice decide(const QString &variable, Mode setting, const std::function<QString()> &probe);

// Decides from the environment, the settings of the installation and the
// probe, and tells Qt Quick; before the first window is made. When Qt's own
// variables QT_QUICK_BACKEND or QSG_RHI_BACKEND are set they are left to
// decide, and nothing is probed. The probe's answer of an earlier start on
// this display is taken when there is one; otherwise the probe runs in its
// own process (see probeWith), and in this one when that fails.
Choice apply();
// Once the window shows: when apply() took a remembered answer, the probe
// runs again in the background, in its own process, for the next start (a
// graphics driver installed or removed since).
void refreshAfterStart();

} // namespace RenderChoice
