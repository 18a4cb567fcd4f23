import QtQuick
import Varnel

// A Material icon by its name ("person", "phone_in_talk", "open_in_new"),
// drawn from the shipped Material icon font.
Text {
    id: icon
    property string name
    property real size: 24

    text: name
    textFormat: Text.PlainText
    font.family: App.iconFont
    font.pixelSize: size
    color: App.textColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
