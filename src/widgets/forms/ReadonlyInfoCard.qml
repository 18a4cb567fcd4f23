pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A card of facts shown but not changed: a small spaced title and one line
// per { label, value }.
AppCard {
    id: card
    property string title
    property var rows: []

    padding: 14
    ColumnLayout {
        spacing: 6
        Label {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: Type.tiny
            font.weight: Font.Bold
            font.letterSpacing: 0.6
            color: App.subtextColor
        }
        Repeater {
            model: card.rows
            delegate: Item {
                id: row
                required property var modelData
                objectName: "infoLine"
                Layout.fillWidth: true
                implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)
                Label {
                    id: labelText
                    width: 110
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: App.subtextColor
                }
                Label {
                    id: valueText
                    objectName: "infoValue"
                    x: 118
                    width: row.width - 118
                    text: row.modelData.value
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.DemiBold
                    color: App.textColor
                }
            }
        }
    }
}
