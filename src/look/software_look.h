#pragma once

class QQmlEngine;

// What the controls need under Qt Quick's software renderer, which draws no
// shader effects. The Material style draws its raised controls (buttons,
// combo boxes, menus, dialogs, switches, tab and tool bars) through an
// elevation effect built on shader effects: under that renderer their
// background would not be drawn at all, so a white label would stand on the
// card's white. The engine gets an effect of the same name and properties
// that shows the control as it is, with a plain shadow of its elevation.
namespace SoftwareLook {

// Whether the windows of this process draw with the software renderer.
bool active();
// Installs the effect into this engine when active(); before the engine
// loads anything.
void install(QQmlEngine *engine);

} // namespace SoftwareLook
