import QtQuick
import QtQuick.Controls
import Varnel

// The page of a part of the program that is still to come: its title only.
Item {
    id: root
    property string title

    Label {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Type.headlineLarge
        font.weight: Font.DemiBold
        opacity: 0.6
    }
}
