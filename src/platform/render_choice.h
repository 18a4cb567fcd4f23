#pragma once

#include <QString>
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
// decide, and nothing is probed.
Choice apply();

} // namespace RenderChoice
