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

    Rectangle {
        width: 40
        height: 40
        radius: 20
        color: row.modelData.tint
        Label {
            objectName: "dueAvatar"
            anchors.centerIn: parent
            width: parent.width - 4
            horizontalAlignment: Text.AlignHCenter
            text: row.modelData.avatar
            textFormat: Text.PlainText
            color: row.modelData.color
            font.pixelSize: 10
            font.weight: Font.Bold
            // Long numbers shrink to fit the disc rather than lose their end.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            elide: Text.ElideRight
        }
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
            font.pixelSize: 12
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
            font.pixelSize: 11
        }
    }
}
