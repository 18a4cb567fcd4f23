import QtQuick
import QtQuick.Controls

// The vertical scroll bar of a view whose rows reach its right edge (their
// amounts, their status chips), drawn in the margin to the right of the view
// rather than over the rows:
//   ListView { id: list; ScrollBar.vertical: MarginScrollBar { view: list } }
// The margin (16 unless given) is the room right of the rows, to the edge of
// the view's parent; `inset` how far inside the view the rows end (room the
// view keeps for the focus rings of its edges).
ScrollBar {
    id: bar
    required property Item view
    property real margin: 16
    property real inset: 0

    parent: view.parent
    x: view.x + view.width - inset + Math.max(0, Math.round((margin - width) / 2))
    y: view.y
    height: view.height
}
