import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    title: "Varnel Rorozuv"
    width: 1280
    height: 800
    visible: true

    Label {
        anchors.centerIn: parent
        text: "Varnel Rorozuv"
        font.pixelSize: 28
    }
}
