import QtQuick
import QtQuick.Controls
import Varnel

// A cell of a table whose columns have widths of their own (the table sets
// its width): one line padded 6, cut short with an ellipsis, numbers
// aligned right.
Label {
    property bool number: false
    padding: 6
    horizontalAlignment: number ? Text.AlignRight : Text.AlignLeft
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: Type.label
    color: App.textColor
}
