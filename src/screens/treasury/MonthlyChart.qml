pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtCharts
import Varnel

// The finance panel's monthly payments: one green line through the points,
// dots on them, a faint area below, the months' labels under the bottom axis
// and horizontal grid lines only. Hovering a point shows its amount.
Item {
    id: chart
    property var series
    property var labels: []
    property real ceiling: 1

    readonly property color lineColor: App.financeGreen
    readonly property int count: chart.labels.length
    // The room a dot takes beside its point (radius and ring); the plot keeps
    // it at its ends, so the first and last dots show whole.
    readonly property real dotRoom: 5
    readonly property real span: Math.max(1, chart.count - 1)
    readonly property real pad: chart.dotRoom * chart.span / Math.max(1, view.plotArea.width - 2 * chart.dotRoom)

    // Where the point of this index lies across the chart.
    function pointX(index: int): real {
        return view.plotArea.x + (index + chart.pad) * view.plotArea.width / (chart.span + 2 * chart.pad)
    }

    ChartView {
        id: view
        objectName: "monthlyView"
        anchors.fill: parent
        anchors.bottomMargin: 18
        antialiasing: true
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        legend.visible: false
        margins.top: 4
        margins.bottom: 0
        margins.left: 0
        margins.right: 0

        ValuesAxis {
            id: axisX
            min: -chart.pad
            max: chart.span + chart.pad
            labelsVisible: false
            gridVisible: false
            lineVisible: false
        }
        ValuesAxis {
            id: axisY
            min: 0
            max: chart.ceiling
            tickCount: 5
            labelsVisible: false
            lineVisible: false
            gridVisible: true
            gridLineColor: App.financeGrid
        }

        AreaSeries {
            axisX: axisX
            axisY: axisY
            color: App.tint(chart.lineColor, 0.15)
            borderWidth: 0
            borderColor: "transparent"
            upperSeries: LineSeries {
                VXYModelMapper {
                    model: chart.series
                    xColumn: 0
                    yColumn: 1
                }
            }
        }
        LineSeries {
            id: line
            objectName: "monthlyLine"
            axisX: axisX
            axisY: axisY
            color: chart.lineColor
            width: 2.5
            VXYModelMapper {
                model: chart.series
                xColumn: 0
                yColumn: 1
            }
            onHovered: (point, state) => {
                if (state) {
                    tip.text = App.money(point.y)
                    const at = view.mapToPosition(point, line)
                    tip.x = at.x - tip.width / 2
                    tip.y = at.y - tip.height - 8
                    tip.open()
                } else {
                    tip.close()
                }
            }
        }

        ScatterSeries {
            axisX: axisX
            axisY: axisY
            color: chart.lineColor
            borderColor: App.onFilled
            borderWidth: 1.5
            markerSize: 7
            markerShape: ScatterSeries.MarkerShapeCircle
            VXYModelMapper {
                model: chart.series
                xColumn: 0
                yColumn: 1
            }
        }

        ToolTip {
            id: tip
            objectName: "monthlyTip"
            contentItem: Label {
                text: tip.text
                textFormat: Text.PlainText
                color: App.onFilled
                font.pixelSize: Type.tiny
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    // The months under the plot area, one at each point.
    Repeater {
        model: chart.labels
        delegate: Label {
            required property string modelData
            required property int index
            objectName: "monthLabel" + index
            x: chart.pointX(index) - width / 2
            y: view.plotArea.y + view.plotArea.height + 6
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: Type.tiny
            color: App.subtextColor
        }
    }
}
