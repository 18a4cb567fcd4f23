import QtQuick
import Varnel

// One line of a report table below its headers: the cells by their shares (or widths),
// on the row's tint, a faint divider at its foot, tappable when the table is.
Rectangle {
    id: row
    // { cells, tint? } as the report state makes it, and its place in the table.
    property var line: ({})
    property int position: 0
    property var shares: []
    property list<real> widths: []
    property bool wrap: false
    property bool tappable: false
    property color lineColor: App.divider
    signal tapped(int position)

    objectName: "tableRow_" + position
    implicitHeight: rowLine.implicitHeight + 20
    color: line.tint !== undefined ? line.tint : "transparent"
    ReportTableLine {
        id: rowLine
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        cells: row.line.cells || []
        shares: row.shares
        widths: row.widths
        wrap: row.wrap
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: App.tint(row.lineColor, 0.5)
    }
    // A line of a table that opens something is a button: a click, Tab and
    // Space or Return open it; named by its first cell.
    PlainButton {
        id: rowButton
        objectName: "tableRowButton"
        anchors.fill: parent
        visible: row.tappable
        text: row.line.cells && row.line.cells.length > 0 ? row.line.cells[0].text : ""
        onClicked: row.tapped(row.position)
        // Inside the line, which is as wide as its table.
        FocusRing { control: rowButton; anchors.margins: 1; radius: 4 }
    }
}
