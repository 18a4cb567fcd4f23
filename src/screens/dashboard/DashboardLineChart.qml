import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The monthly payments: the total in the header, the line below it, the
// money of a touched point above it; a tap opens the reports.
AppCard {
    id: card
    required property DashboardState dash
    padding: 16

    PlainButton {
        implicitHeight: column.implicitHeight
        text: "Aylıq ödənişlər"
        onClicked: card.dash.follow("chart")
        // Beside the donuts the card is as tall as they are: the chart takes
        // the height its header leaves.
        ColumnLayout {
            id: column
            width: parent.width
            height: Math.max(implicitHeight, parent.height)
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    width: 34
                    height: 34
                    radius: 10
                    color: card.dash.look.brandTint
                    AppIcon {
                        anchors.centerIn: parent
                        name: "show_chart"
                        size: 20
                        color: card.dash.look.brand
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    // The titles take the width left, so the total stands at the right.
                    Label {
                        Layout.fillWidth: true
                        text: "Aylıq ödənişlər"
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: App.textColor
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Son 6 ay"
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: App.subtextColor
                        font.pixelSize: Type.caption
                    }
                }
                ColumnLayout {
                    spacing: 0
                    Label {
                        objectName: "chartTotal"
                        Layout.alignment: Qt.AlignRight
                        text: card.dash.monthly.totalText
                        textFormat: Text.PlainText
                        color: card.dash.look.total
                        font.pixelSize: Type.headline
                        font.weight: Font.Black
                    }
                    Label {
                        Layout.alignment: Qt.AlignRight
                        text: "cəmi"
                        textFormat: Text.PlainText
                        color: App.subtextColor
                        font.pixelSize: Type.caption
                    }
                }
            }
            Item {
                objectName: "chartArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 190
                Label {
                    objectName: "chartEmpty"
                    anchors.centerIn: parent
                    visible: card.dash.monthly.values.length === 0
                    text: "Məlumat yoxdur"
                    textFormat: Text.PlainText
                    color: App.subtextColor
                }
                LineChart {
                    id: chart
                    objectName: "lineChart"
                    anchors.fill: parent
                    visible: card.dash.monthly.values.length > 0
                    values: card.dash.monthly.values
                    labels: card.dash.monthly.labels
                    lineColor: App.brandAmber
                    ringColor: App.onFilled
                    gridColor: card.dash.trackColor
                    captionColor: App.subtextColor
                }
                Rectangle {
                    objectName: "chartTooltip"
                    readonly property point at: chart.touched >= 0 ? chart.pointAt(chart.touched) : Qt.point(0, 0)
                    visible: chart.visible && chart.touched >= 0
                    width: tip.implicitWidth + 16
                    height: tip.implicitHeight + 10
                    radius: 6
                    color: App.darkInk
                    x: Math.max(0, Math.min(parent.width - width, at.x - width / 2))
                    y: Math.max(0, at.y - height - 10)
                    Label {
                        id: tip
                        anchors.centerIn: parent
                        text: chart.tooltipText
                        textFormat: Text.PlainText
                        color: App.onFilled
                        font.pixelSize: Type.tiny
                        font.weight: Font.Bold
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
