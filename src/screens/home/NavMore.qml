import QtQuick
import Varnel

// An arrow at one end of the side panel's entries, shown while more lie
// beyond that end: pressing it scrolls them that way.
Item {
    id: more
    property string icon
    signal picked()

    anchors.left: parent.left
    anchors.right: parent.right
    height: 24

    Rectangle {
        anchors.centerIn: parent
        width: 52
        height: 22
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
