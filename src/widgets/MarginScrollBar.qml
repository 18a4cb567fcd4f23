import QtQuick
import QtQuick.Controls

// The vertical scroll bar of a view whose rows reach its right edge (their
// amounts, their status chips), drawn in the margin to the right of the view
// rather than over the rows:
//   ListView { id: list; ScrollBar.vertical: MarginScrollBar { view: list } }
// The margin (16 unless given) is the room the view's parent leaves there.
ScrollBar {
    id: bar
    required property Item view
    property real margin: 16

    parent: view.parent
    x: view.x + view.width + Math.max(0, Math.round((margin - width) / 2))
    y: view.y
    height: view.height
}
