pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Varnel

// The table frame of the report pages: the column headers on the surface
// colour, a line per row (tinted where the row says so), and the totals line.
AppCard {
    id: table
    // [{ title, share }], [{ cells, tint? }], [cells].
    property var columns: []
    property var rows: []
    property var totals: []
    property bool wrap: false
    property bool tappable: false
    property color lineColor: App.divider
    readonly property var shares: columns.map(c => c.share)
    readonly property var titles: columns.map(c => ({ text: c.title }))
    signal rowTapped(int index)

    padding: 0
    radius: 18

    ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headLine.implicitHeight + 20
            color: App.surfaceColor
            radius: 0
            ReportTableLine {
                id: headLine
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                cells: table.titles
                shares: table.shares
                header: true
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: table.lineColor }
        Repeater {
            model: table.rows
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "tableRow_" + index
                Layout.fillWidth: true
                implicitHeight: rowLine.implicitHeight + 20
                color: modelData.tint !== undefined ? modelData.tint : "transparent"
                ReportTableLine {
                    id: rowLine
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    cells: row.modelData.cells
                    shares: table.shares
                    wrap: table.wrap
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: App.tint(table.lineColor, 0.5)
                }
                TapHandler {
                    enabled: table.tappable
                    onTapped: table.rowTapped(row.index)
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: table.lineColor }
        Rectangle {
            objectName: "totalsLine"
            Layout.fillWidth: true
            implicitHeight: totalsRow.implicitHeight + 20
            color: App.surfaceColor
            ReportTableLine {
                id: totalsRow
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                cells: table.totals
                shares: table.shares
                wrap: table.wrap
            }
        }
    }
}
