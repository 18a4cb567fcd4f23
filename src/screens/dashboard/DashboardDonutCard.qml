pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One donut with its legend; the largest item's share in the hole.
AppCard {
    id: card
    required property dashboardDonut donut
    signal tapped()
    padding: 16

    PlainButton {
        implicitHeight: column.implicitHeight
        text: card.donut.title
        onClicked: card.tapped()
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            Label {
                objectName: "donutTitle"
                text: card.donut.title
                textFormat: Text.PlainText
                color: App.textColor
                font.pixelSize: Type.bodyLarge
                font.weight: Font.Black
            }
            Label {
                objectName: "donutEmpty"
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                visible: card.donut.empty
                text: "Bu ay məlumat yoxdur"
                textFormat: Text.PlainText
                color: App.subtextColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            // The legend beside the ring, or under it where the card is too
            // narrow for its words and shares beside it.
            GridLayout {
                id: body
                readonly property bool sideBySide: width >= 132 + columnSpacing + legend.leastWidth
                Layout.fillWidth: true
                visible: !card.donut.empty
                columns: sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 12
                Item {
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 120
                    Layout.margins: 6
                    Layout.alignment: Qt.AlignHCenter
                    DonutChart {
                        objectName: "donutRing"
                        anchors.centerIn: parent
                        width: 132
                        height: 132
                        values: card.donut.values
                        colors: card.donut.colors
                    }
                    ColumnLayout {
                        anchors.centerIn: parent
                        width: 64
                        spacing: 0
                        Label {
                            objectName: "donutCentre"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: card.donut.centreText
                            textFormat: Text.PlainText
                            color: App.textColor
                            font.pixelSize: Type.title
                            font.weight: Font.Black
                        }
                        Label {
                            objectName: "donutCentreLabel"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: card.donut.centreLabel
                            textFormat: Text.PlainText
                            color: App.subtextColor
                            font.pixelSize: Type.tiny
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 6
                    RowLayout {
                        Label {
                            Layout.fillWidth: true
                            text: "Mənbə"
                            textFormat: Text.PlainText
                            color: App.subtextColor
                            font.pixelSize: Type.tiny
                        }
                        Label {
                            text: "%"
                            textFormat: Text.PlainText
                            color: App.subtextColor
                            font.pixelSize: Type.tiny
                        }
                    }
                    DonutLegend {
                        id: legend
                        Layout.fillWidth: true
                        items: card.donut.legend
                        pixelSize: Type.caption
                        dotSize: 8
                        gap: 6
                        spacing: 6
                    }
                }
            }
        }
    }
}
