import QtQuick
import Varnel

// The rows of a long list in a column of a page that scrolls as a whole (a
// card among other cards): the column is as high as all its rows, and only
// the rows near the visible part of the page are made (RowWindow). The
// delegate takes `modelData`, `row` (its position in the whole list) and
// `rowY`, lies at `rowY` across the column's width, and reports its height
// with measured() once made and whenever it changes; or, where the rows'
// `heights` are given ahead, takes `rowHeight` as its height.
Item {
    id: column
    // The page that scrolls this column.
    required property Flickable flickable
    property alias rows: rowWindow.rows
    // Or the rows of a list model, each a map of its roles.
    property alias model: rowWindow.model
    // Every row's height, known before it is made (lines that wrap).
    property alias heights: rowWindow.heights
    // A row is taller when one of its fields named here holds a text.
    property alias tallWhen: rowWindow.tallWhen
    property alias spacing: rowWindow.spacing
    property alias delegate: repeater.delegate
    readonly property alias count: rowWindow.count

    function measured(row: int, height: real) { rowWindow.measured(row, height) }

    // Where the column's top lies in the page's content; read again whenever
    // the content or the column moves.
    readonly property real topInContent: {
        void column.flickable.contentHeight
        void column.flickable.width
        void column.y
        return column.mapToItem(column.flickable.contentItem, 0, 0).y
    }

    implicitHeight: rowWindow.contentHeight

    RowWindow {
        id: rowWindow
        viewTop: column.flickable.contentY - column.topInContent
        viewBottom: viewTop + column.flickable.height
    }
    Repeater {
        id: repeater
        model: rowWindow
    }
}
