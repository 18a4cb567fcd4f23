import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The large figure of a card of the finance panel; a figure too wide for
// its card shrinks to fit it.
Label {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    font.pixelSize: Type.figure
    font.weight: Font.Bold
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 12
    elide: Text.ElideNone
}
