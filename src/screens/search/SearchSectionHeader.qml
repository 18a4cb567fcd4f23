import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The heading of one group of search hits, with its count.
RowLayout {
    id: head
    required property string title
    required property string hitCount
    objectName: "sectionHeader"
    spacing: 8
    Item { Layout.preferredHeight: 36; Layout.preferredWidth: 4 }
    Label {
        objectName: "sectionTitle"
        text: head.title
        textFormat: Text.PlainText
        font.pixelSize: Type.title
        font.weight: Font.Bold
        color: App.textColor
    }
    Rectangle {
        implicitWidth: Math.max(26, countLabel.implicitWidth + 14)
        implicitHeight: 22
        radius: 8
        color: App.amberTint
        Label {
            id: countLabel
            objectName: "sectionCount"
            anchors.centerIn: parent
            text: head.hitCount
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            font.weight: Font.Bold
            color: App.amberText
        }
    }
    Item { Layout.fillWidth: true }
}
