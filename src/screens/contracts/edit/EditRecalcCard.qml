pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Yenidən hesablama" (EditRecalc): three figures recomputed from the typed
// terms and, when the next instalment is late, the delay with its fee.
AppCard {
    id: card
    property EditRecalc recalc

    padding: 16
    ColumnLayout {
        spacing: 10
        Label {
            text: "Yenidən hesablama"
            textFormat: Text.PlainText
            font.pixelSize: Type.label
            font.weight: Font.Bold
            color: App.textColor
        }
        Flow {
            Layout.fillWidth: true
            spacing: 18
            Repeater {
                model: [
                    { key: "monthly", label: "Aylıq ödəniş", value: card.recalc.monthlyText },
                    { key: "total", label: "Ümumi ödəniləcək", value: card.recalc.totalText },
                    { key: "effective", label: "Effektiv illik faiz", value: card.recalc.effectiveText }
                ]
                delegate: Column {
                    id: tile
                    required property var modelData
                    objectName: "recalcTile-" + modelData.key
                    width: 150
                    spacing: 2
                    Label {
                        width: parent.width
                        text: tile.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                    }
                    Label {
                        objectName: "recalcValue"
                        width: parent.width
                        text: tile.modelData.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.ExtraBold
                        color: App.textColor
                    }
                }
            }
        }
        Rectangle {
            id: delayBox
            objectName: "delayBox"
            readonly property color tone: card.recalc.withinBonus ? App.warningAmber : App.dangerRed
            visible: card.recalc.late
            Layout.fillWidth: true
            implicitHeight: delayColumn.implicitHeight + 20
            radius: 10
            color: App.tint(tone, App.dark ? 0.18 : 0.09)
            ColumnLayout {
                id: delayColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 3
                RowLayout {
                    spacing: 6
                    AppIcon {
                        name: card.recalc.withinBonus ? "timer" : "warning"
                        size: 18
                        color: delayBox.tone
                    }
                    Label {
                        objectName: "delayTitle"
                        Layout.fillWidth: true
                        text: card.recalc.delayTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.weight: Font.Bold
                        color: delayBox.tone
                    }
                }
                Label {
                    objectName: "delayDetail"
                    Layout.fillWidth: true
                    text: card.recalc.delayDetail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: card.recalc.withinBonus ? App.subtextColor : App.textColor
                }
                Label {
                    objectName: "nextDue"
                    Layout.fillWidth: true
                    text: card.recalc.nextDueText
                    textFormat: Text.PlainText
                    font.pixelSize: Type.tiny
                    color: App.subtextColor
                }
            }
        }
    }
}
