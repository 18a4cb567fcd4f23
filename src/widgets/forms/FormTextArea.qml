import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// FormField's box for a text of several lines: its label inside the box above
// the text (shown while the box holds text too), a brand-amber border while
// focused and an optional leading icon. It starts `lines` lines high and grows
// with the text.
//   FormTextArea { label: "Qeyd"; lines: 3; text: form.note; onTextChanged: if (text !== form.note) form.note = text }
Rectangle {
    id: field
    property string label
    property string icon
    property int lines: 2
    property alias text: input.text
    property alias input: input
    property alias inputMethodHints: input.inputMethodHints

    implicitWidth: 200
    implicitHeight: Math.max(52, inner.implicitHeight + 12)
    radius: 10
    color: App.formFill
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? App.brandAmber : App.formBorder

    TapHandler { onTapped: input.forceActiveFocus() }

    RowLayout {
        id: inner
        x: 12
        y: 6
        width: parent.width - 24
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            visible: field.icon !== ""
            name: field.icon
            size: 20
            color: App.subtextColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "fieldLabel"
                Layout.fillWidth: true
                text: field.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.tiny
                color: input.activeFocus ? App.brandAmber : App.subtextColor
            }
            TextArea {
                id: input
                Accessible.name: field.label
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(implicitHeight,
                                                 field.lines * font.pixelSize * 1.4 + topPadding + bottomPadding)
                background: null
                leftPadding: 0
                rightPadding: 0
                topPadding: 2
                bottomPadding: 2
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: App.textColor
                font.pixelSize: Type.body
                selectByMouse: true
            }
        }
    }
}
