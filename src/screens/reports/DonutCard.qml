pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A donut card of the financial report: its title, then a ring with the
// largest item's share in the centre beside the legend, or "Məlumat yoxdur".
// `donut` is a map of ReportsState (statusDonut, typeDonut).
AppCard {
    id: card
    property var donut: ({})

    ColumnLayout {
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: card.donut.title || ""
            textFormat: Text.PlainText
            font.pixelSize: Type.bodyLarge
            font.weight: Font.Bold
            color: App.textColor
        }

        Label {
            objectName: "donutEmpty"
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            visible: card.donut.empty === true
            text: "Məlumat yoxdur"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: App.subtextColor
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.donut.empty === false
            spacing: 16

            Item {
                Layout.preferredWidth: 150
                Layout.preferredHeight: 150

                DonutChart {
                    objectName: "donutRing"
                    anchors.fill: parent
                    holeRadius: 47
                    thickness: 27
                    gap: 0
                    values: card.donut.values || []
                    colors: card.donut.colors || []
                }

                Column {
                    anchors.centerIn: parent
                    width: 84
                    Label {
                        objectName: "donutCenter"
                        width: parent.width
                        text: card.donut.center || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Type.headline
                        font.weight: Font.Black
                        color: App.textColor
                    }
                    Label {
                        objectName: "donutCenterLabel"
                        width: parent.width
                        text: card.donut.centerLabel || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 8
                Repeater {
                    model: card.donut.legend || []
                    delegate: RowLayout {
                        id: line
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle {
                            Layout.preferredWidth: 10
                            Layout.preferredHeight: 10
                            radius: 5
                            color: line.modelData.color
                        }
                        Label {
                            objectName: "legendLabel"
                            Layout.fillWidth: true
                            text: line.modelData.label
                            textFormat: Text.PlainText
                            // A long name wraps rather than losing its end.
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font.pixelSize: Type.label
                            color: App.textColor
                        }
                        Label {
                            objectName: "legendShare"
                            text: line.modelData.share
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                    }
                }
            }
        }
    }
}
