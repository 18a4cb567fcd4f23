import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A dense, filled text field of the contract forms: its label inside the
// box above the text, a brand-amber border while focused, a red one while
// `invalid`, an optional leading icon and a caption under the box.
//   FormField { label: "Ay"; numeric: true; text: terms.term; onEdited: (t) => terms.term = t }
ColumnLayout {
    id: field
    property string label
    property string hint
    property string caption
    property int captionLines: 2
    property string icon
    property color iconColor: App.subtextColor
    property bool numeric: false
    property bool invalid: false
    property color fill: App.formFill
    property color textColor: App.textColor
    property int fontSize: Type.body
    property int fontWeight: Font.Normal
    property alias text: input.text
    property alias input: input
    readonly property bool focused: input.activeFocus
    // The user changed the text.
    signal edited(string text)

    spacing: 4

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: Math.max(52, inner.implicitHeight + 12)
        radius: 10
        color: field.fill
        border.width: field.invalid || input.activeFocus ? 1.5 : 1
        border.color: field.invalid ? App.dangerRed
                                    : input.activeFocus ? App.brandAmber
                                                        : App.formBorder

        TapHandler { onTapped: input.forceActiveFocus() }

        RowLayout {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8

            AppIcon {
                visible: field.icon !== ""
                name: field.icon
                size: 20
                color: field.iconColor
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
                Label {
                    objectName: "fieldLabel"
                    Layout.fillWidth: true
                    text: field.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Type.tiny
                    color: field.invalid ? App.dangerRed : input.activeFocus ? App.brandAmber : App.subtextColor
                }
                TextField {
                    id: input
                    objectName: field.objectName !== "" ? field.objectName + "Input" : ""
                    Accessible.name: field.label
                    Layout.fillWidth: true
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 2
                    bottomPadding: 2
                    placeholderText: field.hint
                    placeholderTextColor: App.subtextColor
                    color: field.textColor
                    font.pixelSize: field.fontSize
                    font.weight: field.fontWeight
                    selectByMouse: true
                    inputMethodHints: field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                    onTextEdited: field.edited(text)
                }
            }
        }
    }

    Label {
        objectName: "fieldCaption"
        visible: field.caption !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: field.caption
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: field.captionLines
        elide: Text.ElideRight
        font.pixelSize: Type.tiny
        color: App.subtextColor
    }
}
