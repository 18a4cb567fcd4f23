import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A text field in an outline with a floating label (OutlinedFrame), and
// room for buttons at its end:
//   OutlinedTextField { label: "Ad *"; text: form.fields.first_name; onEdited: (t) => form.setField("first_name", t) }
Item {
    id: field
    property string label
    property string hint
    property alias text: input.text
    property alias input: input
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property color surface: App.cardColor
    default property alias trailing: trailingRow.data
    // A keystroke of the user (not a change of the bound text).
    signal edited(string text)
    signal accepted()

    implicitWidth: 200
    implicitHeight: 56

    OutlinedFrame {
        anchors.fill: parent
        label: field.label
        surface: field.surface
        focused: input.activeFocus
        raised: input.activeFocus || input.text !== "" || input.preeditText !== ""
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: trailingRow.children.length > 0 ? 4 : 16
        spacing: 4

        TextField {
            id: input
            objectName: "input"
            Layout.fillWidth: true
            Layout.fillHeight: true
            background: null
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: Type.title
            color: App.textColor
            placeholderText: input.activeFocus ? field.hint : ""
            placeholderTextColor: App.subtextColor
            passwordCharacter: "•"
            selectByMouse: true
            onTextEdited: field.edited(text)
            onAccepted: field.accepted()

            AccessibleName { target: input; name: field.label }
        }

        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
