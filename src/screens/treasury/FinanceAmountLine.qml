import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A line of a card of the finance panel: a label on the left, an amount
// on the right.
RowLayout {
    id: amountLine
    property financeLine entry
    property bool dot: false
    Layout.fillWidth: true
    spacing: 10
    Rectangle {
        visible: amountLine.dot
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        color: amountLine.entry.color
    }
    Label {
        Layout.fillWidth: true
        text: amountLine.entry.label
        textFormat: Text.PlainText
        font.pixelSize: Type.body
        font.weight: amountLine.entry.bold ? Font.Bold : Font.Normal
        color: amountLine.entry.bold ? (amountLine.dot ? amountLine.entry.color : App.textColor) : App.subtextColor
        elide: Text.ElideRight
    }
    Label {
        objectName: amountLine.objectName + "Value"
        text: amountLine.entry.value
        textFormat: Text.PlainText
        font.pixelSize: Type.bodyLarge
        font.weight: Font.Bold
        color: amountLine.entry.plain ? App.textColor : amountLine.entry.color
    }
}
