import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A text field in an outline with a floating label (OutlinedFrame), and
// room for buttons at its end; `error`, when its form's check refused what
// it holds, shows the outline in red and the reason under it:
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
    property string error
    default property alias trailing: trailingRow.data
    // A keystroke of the user (not a change of the bound text).
    signal edited(string text)
    signal accepted()

    implicitWidth: 200
    implicitHeight: 56 + (errorText.visible ? errorText.implicitHeight + 4 : 0)

    OutlinedFrame {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        label: field.label
        surface: field.surface
        focused: input.activeFocus
        invalid: field.error !== ""
        raised: input.activeFocus || input.text !== "" || input.preeditText !== ""
    }

    Label {
        id: errorText
        objectName: "fieldError"
        visible: field.error !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: frame.bottom
        anchors.topMargin: 4
        leftPadding: 16
        rightPadding: 16
        text: field.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Type.caption
        color: App.dangerRed
    }

    RowLayout {
        anchors.fill: frame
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
