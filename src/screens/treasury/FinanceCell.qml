import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A cell of the finance panel's tables, `parts` wide; amounts align right.
Label {
    property int parts: 2
    Layout.fillWidth: true
    Layout.preferredWidth: parts
    textFormat: Text.PlainText
    font.pixelSize: Type.label
    color: App.textColor
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignRight
}
