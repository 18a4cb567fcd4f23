pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A totals card of the report pages: the icon on a square tinted with its
// colour, the caption and the figure in that colour. `card` is one of a
// report state's cards.
AppCard {
    id: tile
    property reportCard card
    readonly property color tone: card.color.valid ? card.color : App.textColor
    readonly property color tint: App.tint(tone, 0.12)

    padding: 14
    radius: 18

    ColumnLayout {
        spacing: 6
        Rectangle {
            width: 32
            height: 32
            radius: 9
            color: tile.tint
            AppIcon {
                anchors.centerIn: parent
                name: tile.card.icon
                size: 18
                color: tile.tone
            }
        }
        Label {
            objectName: "cardCaption"
            Layout.fillWidth: true
            text: tile.card.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.tiny
            font.weight: Font.Medium
            color: App.subtextColor
        }
        Label {
            objectName: "cardValue"
            Layout.fillWidth: true
            text: tile.card.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.body
            font.weight: Font.Black
            color: tile.tone
        }
    }
}
