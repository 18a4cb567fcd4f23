import QtQuick
import QtQuick.Controls
import Varnel

// One cell of a report table: `cell` as a report state makes it (a
// reportCell); one line cut with an ellipsis unless `wrap`. A title cell
// (`header`) is given its column (a reportColumn) and shows its title: it is
// never cut, it wraps between its words where its column is too narrow, and
// shrinks (to 9 px at least) only where a word of it does not fit.
Item {
    id: box
    property var cell: ({})
    property bool wrap: false
    property bool header: false
    // The label's font and rendering (the wrapped lines' heights are laid out with them).
    readonly property alias font: label.font
    readonly property alias renderType: label.renderType
    // What it shows: its column's title, or the cell's text.
    readonly property string shownText: (header ? cell.title : cell.text) ?? ""
    readonly property bool dotted: !header && cell.dot !== undefined && cell.dot.valid
    readonly property bool colored: !header && cell.color !== undefined && cell.color.valid

    implicitHeight: Math.max(label.implicitHeight, 18)

    Rectangle {
        id: dot
        visible: box.dotted
        width: 8
        height: 8
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: box.dotted ? box.cell.dot : "transparent"
    }
    TextMetrics {
        id: widestWord
        font: label.font
        text: box.header ? box.shownText.split(" ").reduce((a, b) => b.length > a.length ? b : a, "") : ""
    }
    Label {
        id: label
        anchors.left: dot.visible ? dot.right : parent.left
        anchors.leftMargin: dot.visible ? 6 : 0
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: box.shownText
        textFormat: Text.PlainText
        elide: box.wrap || box.header ? Text.ElideNone : Text.ElideRight
        wrapMode: box.wrap || box.header ? Text.Wrap : Text.NoWrap
        maximumLineCount: box.wrap || box.header ? 1000 : 1
        // Shrunk only when a word of it does not fit: otherwise it wraps at
        // the size of the other titles.
        fontSizeMode: box.header && widestWord.advanceWidth > width ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 9
        // A shrunk title keeps the line of its full size: drawn in its
        // middle, it stands level with the titles beside it.
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: box.header ? Type.tiny : Type.label
        font.weight: box.header ? Font.Bold : box.cell.bold ? Font.ExtraBold : Font.Medium
        color: box.header || box.cell.muted ? App.subtextColor
             : box.colored ? box.cell.color : App.textColor
    }
}
