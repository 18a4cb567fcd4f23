import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A header of a column of the finance panel's tables, `parts` wide.
Label {
    property int parts: 2
    Layout.fillWidth: true
    Layout.preferredWidth: parts
    textFormat: Text.PlainText
    font.pixelSize: Type.caption
    font.weight: Font.Bold
    color: App.subtextColor
    elide: Text.ElideRight
}
