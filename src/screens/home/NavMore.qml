import QtQuick
import Varnel

// An arrow at one end of the shell's entries, shown while more lie beyond
// that end: pressing it scrolls them that way. A strip across the side
// panel's column (above or below its entries), or, `across`, up the bottom
// bar's side (before or after its destinations); its user anchors it.
Item {
    id: more
    property string icon
    property bool across: false
    signal picked()

    implicitWidth: across ? 24 : 104
    implicitHeight: across ? 68 : 24

    Rectangle {
        anchors.centerIn: parent
        width: more.across ? 22 : 52
        height: more.across ? 52 : 22
        radius: 11
        color: hover.hovered ? App.navHover : "transparent"
    }
    AppIcon {
        anchors.centerIn: parent
        name: more.icon
        size: 18
        color: App.subtextColor
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: more.picked() }
}
