import QtQuick
import QtQuick.Templates as T
import Varnel

// The ring round a control that draws its own background (a chip, a
// segment, a choice button) while it has the keyboard focus from Tab or
// the arrows; a click does not show it. A child of the control:
//   AbstractButton { id: chip; ...; FocusRing { control: chip; radius: 13 } }
// While shown, the control lies above its neighbours so that the ring,
// drawn just outside it, is seen whole.
Rectangle {
    id: ring
    required property T.Control control
    // What it goes round: its parent, or a sibling (a control's background).
    property Item around: parent
    // How far it lies outside what it goes round (0: on its edge).
    property real outside: 3
    objectName: "focusRing"
    anchors.fill: around
    anchors.margins: -ring.outside
    visible: ring.control ? ring.control.visualFocus : false
    // What it goes round is drawn in (its own colour, or its control's
    // background's): round amber, the ring takes a colour that stands out.
    readonly property color fill: ring.around instanceof Rectangle ? ring.around.color
        : ring.control && ring.control.background instanceof Rectangle ? ring.control.background.color
        : "transparent"
    color: "transparent"
    radius: 10
    border.width: 2
    border.color: App.focusRingColor(ring.fill, App.dark)

    Binding {
        target: ring.control
        property: "z"
        value: 1
        when: ring.visible
        restoreMode: Binding.RestoreBindingOrValue
    }
}
