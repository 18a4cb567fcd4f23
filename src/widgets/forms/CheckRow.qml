import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A check box row with a title and a small text under it; a tap anywhere on
// the row toggles it.
Item {
    id: row
    property string title
    property string subtitle
    property bool checked: false
    signal toggled(bool checked)

    implicitHeight: Math.max(48, texts.implicitHeight + 12)
    implicitWidth: texts.implicitWidth + box.implicitWidth + 12

    ColumnLayout {
        id: texts
        anchors.left: parent.left
        anchors.right: box.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            color: App.textColor
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: row.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            color: App.subtextColor
            wrapMode: Text.Wrap
        }
    }
    CheckBox {
        id: box
        objectName: "checkBox"
        Accessible.name: row.title
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        onToggled: row.toggled(checked)
    }
    TapHandler {
        onTapped: row.toggled(!row.checked)
    }
}
