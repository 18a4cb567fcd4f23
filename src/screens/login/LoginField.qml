import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A bold label above a filled, rounded input whose border turns red while it
// has the focus; an icon in front, an optional control behind.
ColumnLayout {
    id: field
    property string label
    property string hint
    property string icon
    property alias text: input.text
    property alias input: input
    property bool obscure: false
    property bool revealed: false
    default property alias trailing: trailingSlot.data
    signal submitted()

    spacing: 6

    Label {
        text: field.label
        textFormat: Text.PlainText
        font.pixelSize: Type.label
        font.weight: Font.Bold
        color: App.textColor
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 52
        radius: 14
        color: App.fieldFill
        border.width: input.activeFocus ? 1.5 : 1
        border.color: input.activeFocus ? App.signInRed : App.fieldBorder

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 6
            spacing: 10

            AppIcon {
                objectName: "fieldIcon"
                name: field.icon
                size: 20
                color: App.subtextColor
            }

            // Text and hint centred in the box, level with the icon: no
            // padding of the style's underlined field above or below.
            TextField {
                id: input
                Layout.fillWidth: true
                Layout.fillHeight: true
                topPadding: 0
                bottomPadding: 0
                verticalAlignment: TextInput.AlignVCenter
                placeholderText: field.hint
                echoMode: field.obscure && !field.revealed ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                color: App.textColor
                font.pixelSize: Type.bodyLarge
                background: null
                leftPadding: 0
                rightPadding: 0
                onAccepted: field.submitted()

                AccessibleName { target: input; name: field.label }
            }

            Item {
                id: trailingSlot
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }
}
