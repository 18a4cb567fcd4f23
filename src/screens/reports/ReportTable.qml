pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The table frame of the report pages: the column headers on the surface
// colour, a line per row (tinted where the row says so), and the totals line.
// A long table makes only the lines near the visible part of the page: lines
// that do not wrap are all of one height; lines that wrap get their heights
// from their texts' layout before they are made (ReportLineHeights), so that
// nothing moves when a line above the view is made. The columns keep their
// shares of the width, each at least as wide as what it must show whole
// (ReportColumns): its title's longest word, so that every title is drawn at
// the same size, and where the lines wrap their figures and words, so that
// none breaks inside; where those do not fit, the table scrolls sideways.
AppCard {
    id: table
    // The report state's columns (reportColumn), its lines (each { cells, tint? })
    // and its totals line (reportCell).
    property var columns: []
    property ReportLines rows: null
    property var totals: []
    // The page that scrolls the table.
    required property Flickable flickable
    property bool wrap: false
    property bool tappable: false
    property color lineColor: App.divider
    readonly property var shares: columns.map(c => c.share)
    signal rowTapped(int index)

    padding: 0
    radius: 18

    Flickable {
        id: across
        objectName: "tableAcross"
        implicitHeight: body.implicitHeight
        contentWidth: body.width
        contentHeight: body.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width + 1
        clip: true
        ScrollBar.horizontal: ScrollBar { }

        ColumnLayout {
            id: body
            width: Math.max(across.width, columnWidths.leastWidth + 28)
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: headLine.implicitHeight + 20
                color: App.surfaceColor
                radius: 0
                ReportTableLine {
                    id: headLine
                    objectName: "headLine"
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    cells: table.columns
                    shares: table.shares
                    widths: columnWidths.widths
                    header: true
                }
            }
            // A title cell, for the titles' font.
            ReportTableCell {
                id: titleFont
                visible: false
                header: true
            }
            ReportColumns {
                id: columnWidths
                shares: table.shares
                titles: table.columns.map(c => c.title)
                // The line's width in sight; wider where the columns need it.
                width: across.width - 28
                font: titleFont.font
                designMetrics: titleFont.renderType !== Text.NativeRendering
                lines: table.rows
                totals: table.totals
                cellFont: cellFont.font
                wrap: table.wrap
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: table.lineColor }
            // A cell as the lines make them, for the font of lines that wrap.
            ReportTableCell {
                id: cellFont
                visible: false
            }
            ReportLineHeights {
                id: lineHeights
                lines: table.wrap ? table.rows : null
                shares: table.shares
                widths: columnWidths.widths
                width: table.wrap ? lines.width - 28 : 0
                font: cellFont.font
                designMetrics: cellFont.renderType !== Text.NativeRendering
            }
            RowColumn {
                id: lines
                objectName: "tableLines"
                Layout.fillWidth: true
                visible: count > 0
                flickable: table.flickable
                model: table.rows
                heights: lineHeights.heights
                delegate: ReportTableRow {
                    required property var modelData
                    required property int row
                    required property real rowY
                    required property real rowHeight
                    y: rowY
                    width: lines.width
                    height: table.wrap ? rowHeight : implicitHeight
                    line: modelData
                    position: row
                    shares: table.shares
                    widths: columnWidths.widths
                    wrap: table.wrap
                    tappable: table.tappable
                    lineColor: table.lineColor
                    onTapped: (position) => table.rowTapped(position)
                    onHeightChanged: lines.measured(row, height)
                    Component.onCompleted: lines.measured(row, height)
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
                    widths: columnWidths.widths
                    wrap: table.wrap
                }
            }
            // Room for the sideways scroll bar, under the totals.
            Item {
                Layout.fillWidth: true
                implicitHeight: across.interactive ? 12 : 0
            }
        }
    }
}
