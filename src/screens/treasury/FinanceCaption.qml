import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The line under a figure of the finance panel.
Label {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    font.pixelSize: Type.label
    color: App.subtextColor
    elide: Text.ElideRight
}
