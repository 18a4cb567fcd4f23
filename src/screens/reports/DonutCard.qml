pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A donut card of the financial report: its title, then a ring with the
// largest item's share in the centre beside the legend, or "Məlumat yoxdur".
// `donut` is one of ReportsState's (statusDonut, typeDonut).
AppCard {
    id: card
    property reportDonut donut

    ColumnLayout {
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: card.donut.title
            textFormat: Text.PlainText
            font.pixelSize: Type.bodyLarge
            font.weight: Font.Bold
            color: App.textColor
        }

        Label {
            objectName: "donutEmpty"
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            visible: card.donut.empty
            text: "Məlumat yoxdur"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: App.subtextColor
        }

        // The legend beside the ring, or under it where the card is too
        // narrow for its words and shares beside it.
        GridLayout {
            readonly property bool sideBySide: width >= 150 + columnSpacing + legend.leastWidth
            Layout.fillWidth: true
            visible: !card.donut.empty
            columns: sideBySide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 12

            Item {
                Layout.preferredWidth: 150
                Layout.preferredHeight: 150
                Layout.alignment: Qt.AlignHCenter

                DonutChart {
                    objectName: "donutRing"
                    anchors.fill: parent
                    holeRadius: 47
                    thickness: 27
                    gap: 0
                    values: card.donut.values
                    colors: card.donut.colors
                }

                Column {
                    anchors.centerIn: parent
                    width: 84
                    Label {
                        objectName: "donutCenter"
                        width: parent.width
                        text: card.donut.center
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Type.headline
                        font.weight: Font.Black
                        color: App.textColor
                    }
                    Label {
                        objectName: "donutCenterLabel"
                        width: parent.width
                        text: card.donut.centerLabel
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                    }
                }
            }

            DonutLegend {
                id: legend
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                items: card.donut.legend
            }
        }
    }
}
