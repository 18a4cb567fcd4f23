import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One row of the support dialog (_SupportRow): the icon in brand amber on a
// pale amber square, the caption above the value, and, only when the row has
// an action, a faint open-in-new icon. The whole row is a button for its
// action; a row without action does nothing and is no Tab stop.
Item {
    id: row
    property string icon
    property string label
    property string value
    // A function, or null for a row without action.
    property var action: null
    readonly property bool hasAction: typeof action === "function"

    implicitWidth: layout.implicitWidth + 24
    implicitHeight: layout.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: App.warmBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: App.pressShade
            opacity: tap.pressed ? 0.06 : (tap.hovered ? 0.03 : 0)
            visible: row.hasAction
        }
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: App.amberTint
            AppIcon {
                anchors.centerIn: parent
                name: row.icon
                size: 22
                color: App.brandAmber
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                color: App.supportCaption
                elide: Text.ElideRight
            }
            Label {
                objectName: "supportRowValue"
                Layout.fillWidth: true
                text: row.value
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.Bold
                color: App.darkInk
                wrapMode: Text.Wrap
            }
        }

        AppIcon {
            visible: row.hasAction
            Layout.alignment: Qt.AlignVCenter
            name: "open_in_new"
            size: 18
            color: App.supportHint
        }
    }

    // A row with an action is a button over the whole row: a click, Tab and
    // Space or Return take it.
    PlainButton {
        id: tap
        objectName: "supportRowButton"
        anchors.fill: parent
        visible: row.hasAction
        text: row.label + ": " + row.value
        // Called through call(): a property holds the function.
        onClicked: row.action.call(row)
        FocusRing { control: tap; radius: 19 }
    }
}
