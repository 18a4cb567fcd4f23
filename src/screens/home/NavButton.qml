import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One entry of the side panel: a rounded icon box above its label; a button
// named by its label, opened by a click, Space or Return.
PlainButton {
    id: button
    property string label
    property string iconName
    property string selectedIconName
    property bool chosen: false
    signal picked()
    text: label
    onClicked: picked()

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
            color: button.chosen ? App.navChosenBox : (button.hovered ? App.navHover : "transparent")
            // The side panel's list cuts what lies beyond its sides: the ring
            // goes round the icon box.
            FocusRing { control: button; radius: 15 }
            AppIcon {
                anchors.centerIn: parent
                name: button.chosen ? button.selectedIconName : button.iconName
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
            font.pixelSize: Type.tiny
            font.weight: button.chosen ? Font.Bold : Font.Medium
            color: button.chosen ? App.navChosenLabel : App.subtextColor
        }
    }
}
