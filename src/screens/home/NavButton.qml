import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One entry of the side panel: a rounded icon box above its label.
Item {
    id: button
    property string label
    property string icon
    property string selectedIcon
    property bool chosen: false
    signal picked()

    implicitWidth: 104
    implicitHeight: column.implicitHeight + 12

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 4

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 52
            implicitHeight: 36
            radius: 12
            color: button.chosen ? App.navChosenBox : (hover.hovered ? App.navHover : "transparent")
            AppIcon {
                anchors.centerIn: parent
                name: button.chosen ? button.selectedIcon : button.icon
                size: 22
                color: button.chosen ? App.navChosenIcon : App.subtextColor
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: button.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 11
            font.weight: button.chosen ? Font.Bold : Font.Medium
            color: button.chosen ? App.navChosenLabel : App.subtextColor
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: button.picked() }
}
