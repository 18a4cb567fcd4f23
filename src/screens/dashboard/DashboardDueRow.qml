import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One overdue or upcoming payment; it does nothing when tapped.
RowLayout {
    id: row
    required property var modelData
    Layout.fillWidth: true
    spacing: 10

    AvatarDisc {
        color: row.modelData.tint
        labelName: "dueAvatar"
        text: row.modelData.avatar
        textColor: row.modelData.color
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: "dueTitle"
            Layout.fillWidth: true
            text: row.modelData.title
            textFormat: Text.PlainText
            color: App.textColor
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Label {
            objectName: "dueSubtitle"
            Layout.fillWidth: true
            text: row.modelData.subtitle
            textFormat: Text.PlainText
            color: row.modelData.overdue ? row.modelData.color : App.subtextColor
            font.pixelSize: Type.caption
            elide: Text.ElideRight
        }
    }
    ColumnLayout {
        spacing: 2
        Label {
            objectName: "dueDebt"
            Layout.alignment: Qt.AlignRight
            text: row.modelData.debt
            textFormat: Text.PlainText
            color: row.modelData.overdue ? row.modelData.color : App.textColor
            font.weight: Font.Bold
        }
        Label {
            objectName: "duePenalty"
            Layout.alignment: Qt.AlignRight
            visible: text.length > 0
            text: row.modelData.penalty
            textFormat: Text.PlainText
            color: App.alertRed
            font.pixelSize: Type.tiny
        }
    }
}
