pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One donut with its legend; the largest item's share in the hole.
AppCard {
    id: card
    required property var donut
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
            RowLayout {
                visible: !card.donut.empty
                spacing: 16
                Item {
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 120
                    Layout.margins: 6
                    DonutChart {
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
                    Repeater {
                        model: card.donut.legend
                        delegate: RowLayout {
                            id: line
                            required property var modelData
                            objectName: "legendLine"
                            Layout.fillWidth: true
                            spacing: 6
                            Rectangle {
                                width: 8
                                height: 8
                                radius: 4
                                color: line.modelData.color
                            }
                            Label {
                                objectName: "legendLabel"
                                Layout.fillWidth: true
                                text: line.modelData.label
                                textFormat: Text.PlainText
                                color: App.textColor
                                font.pixelSize: Type.caption
                                // A long name wraps rather than losing its end.
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "legendShare"
                                text: line.modelData.share
                                textFormat: Text.PlainText
                                color: App.textColor
                                font.pixelSize: Type.caption
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
