#pragma once

class QQmlEngine;

// What the controls need under Qt Quick's software renderer.
//
// It draws no shader effects. The Material style draws its raised controls
// (buttons, combo boxes, menus, dialogs, switches, tab and tool bars) through
// an elevation effect built on shader effects: under that renderer their
// background would not be drawn at all, so a white label would stand on the
// card's white. The engine gets an effect of the same name and properties
// that shows the control as it is, with a plain shadow of its elevation.
//
// And it places a node only from what it knows of the node's parent. The
// Material style's ripple (the hover and press highlight of buttons, tabs,
// switches, menu items, delegates) hangs its moving parts under a plain
// group node, of which that renderer keeps no position: every time the
// ripple moves or fades them, they would be drawn as if the control stood at
// the window's top-left corner. Each window is therefore given the ripples'
// places anew, from their control, in every frame in which one shows.
namespace SoftwareLook {

// Whether the windows of this process draw with the software renderer.
bool active();
// Installs the effect into this engine, and the ripples' placing into every
// window the process shows, when active(); before the engine loads anything.
void install(QQmlEngine *engine);

} // namespace SoftwareLook
