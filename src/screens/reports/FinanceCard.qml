pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The profit-and-loss card of the financial report; `finance` is
// ReportsState.finance.
AppCard {
    id: card
    property reportFinance finance

    function toneColor(tone) {
        return tone === "good" ? App.successGreen : tone === "bad" ? App.errorRed : App.subtextColor
    }
    readonly property color profitColor: card.finance.rising ? App.successGreen : App.errorRed

    ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: App.tint(card.profitColor, 0.12)
                AppIcon {
                    objectName: "profitIcon"
                    anchors.centerIn: parent
                    name: card.finance.rising ? "trending_up" : "trending_down"
                    size: 24
                    color: card.profitColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: "Mənfəət / Zərər"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.bodyLarge
                    font.weight: Font.Bold
                    color: App.textColor
                }
                Label {
                    Layout.fillWidth: true
                    text: card.finance.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Type.caption
                    color: App.subtextColor
                }
            }
            Label {
                objectName: "profitAmount"
                Layout.maximumWidth: card.availableWidth * 0.45
                Layout.preferredHeight: 32
                text: card.finance.profit
                textFormat: Text.PlainText
                font.pixelSize: Type.headlineLarge
                font.weight: Font.Black
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                color: card.profitColor
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: App.divider
        }

        Repeater {
            model: card.finance.rows
            delegate: RowLayout {
                id: line
                required property reportAmount modelData
                objectName: "financeRow"
                Layout.fillWidth: true
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Type.label
                    color: App.subtextColor
                }
                Label {
                    objectName: "financeAmount"
                    text: line.modelData.amount
                    textFormat: Text.PlainText
                    font.pixelSize: Type.body
                    font.weight: Font.Bold
                    color: card.toneColor(line.modelData.tone)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: card.finance.categories.length > 0
            color: App.divider
        }

        Label {
            visible: card.finance.categories.length > 0
            text: "Xərclər (kateqoriya üzrə)"
            textFormat: Text.PlainText
            font.pixelSize: Type.body
            font.weight: Font.Bold
            color: App.textColor
        }

        Repeater {
            model: card.finance.categories
            delegate: RowLayout {
                id: category
                required property reportAmount modelData
                objectName: "categoryRow"
                Layout.fillWidth: true
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    text: category.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Type.label
                    color: App.textColor
                }
                Label {
                    text: category.modelData.amount
                    textFormat: Text.PlainText
                    font.pixelSize: Type.label
                    font.weight: Font.DemiBold
                    color: App.errorRed
                }
            }
        }
    }
}
