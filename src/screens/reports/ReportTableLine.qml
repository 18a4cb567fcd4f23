pragma ComponentBehavior: Bound
import QtQuick
import Varnel

// A line of a report table: its cells by their shares of the width, or as
// wide as `widths` says (the table's ReportColumns). `cells` are the cells of
// a line (reportCell), or for the titles' line the columns (reportColumn).
Row {
    id: tableLine
    property var cells: []
    property var shares: []
    property list<real> widths: []
    property bool wrap: false
    property bool header: false
    readonly property real unit: {
        let sum = 0
        for (let i = 0; i < shares.length; ++i)
            sum += shares[i]
        return sum > 0 ? width / sum : 0
    }

    Repeater {
        model: tableLine.cells
        delegate: ReportTableCell {
            required property var modelData
            required property int index
            width: index < tableLine.widths.length ? tableLine.widths[index]
                                                   : (tableLine.shares[index] || 0) * tableLine.unit
            // The titles stand on the line's middle, a shrunk or wrapped one
            // (a taller cell) as the others; the rows' cells keep to the top.
            y: tableLine.header ? Math.round((tableLine.height - height) / 2) : 0
            cell: modelData
            wrap: tableLine.wrap
            header: tableLine.header
        }
    }
}
