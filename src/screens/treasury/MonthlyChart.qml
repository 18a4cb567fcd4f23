import QtQuick
import QtQuick.Controls
import Varnel

// The finance panel's monthly payments, drawn as the dashboard draws its
// months: one straight green line through the points, dots on them, a faint
// area below, the months' labels under the axis and horizontal grid lines
// only. Hovering or touching the chart shows the nearest month's amount.
Item {
    id: chart
    property var values: []
    property var labels: []

    LineChart {
        id: line
        objectName: "monthlyLine"
        anchors.fill: parent
        values: chart.values
        labels: chart.labels
        curved: false
        shadeOpacity: 0.15
        lineColor: App.financeGreen
        ringColor: App.onFilled
        gridColor: App.financeGrid
        captionColor: App.subtextColor
    }
    Rectangle {
        objectName: "monthlyTip"
        readonly property point at: line.touched >= 0 ? line.pointAt(line.touched) : Qt.point(0, 0)
        visible: line.touched >= 0
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 10
        radius: 6
        color: App.darkInk
        x: Math.max(0, Math.min(chart.width - width, at.x - width / 2))
        y: Math.max(0, at.y - height - 10)
        Label {
            id: tip
            objectName: "monthlyTipText"
            anchors.centerIn: parent
            text: line.tooltipText
            textFormat: Text.PlainText
            color: App.onFilled
            font.pixelSize: Type.tiny
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
