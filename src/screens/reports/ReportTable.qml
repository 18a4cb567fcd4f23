pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Varnel

// The table frame of the report pages: the column headers on the surface
// colour, a line per row (tinted where the row says so), and the totals line.
// A long table makes only the lines near the visible part of the page: lines
// that do not wrap are all of one height; lines that wrap get their heights
// from their texts' layout before they are made (ReportLineHeights), so that
// nothing moves when a line above the view is made. The columns keep their
// shares of the width, each at least as wide as its title's longest word
// (ReportColumns), so that every title is drawn at the same size.
AppCard {
    id: table
    // [{ title, share }], the lines (each { cells, tint? }), [cells].
    property var columns: []
    property ReportLines rows: null
    property var totals: []
    // The page that scrolls the table.
    required property Flickable flickable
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
                objectName: "headLine"
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                cells: table.titles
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
            width: headLine.width
            font: titleFont.font
            designMetrics: titleFont.renderType !== Text.NativeRendering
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
    }
}
