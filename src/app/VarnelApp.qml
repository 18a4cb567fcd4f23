import QtQuick
import QtQuick.Controls
import Varnel

// The root window. Its content (the sign-in screen, the home frame) is still
// to come; AppWindow applies the theme and hosts the floating messages and
// the support dialog.
AppWindow {
    id: window
    title: "Varnel Rorozuv"
    width: 1280
    height: 800
    visible: true

    Label {
        anchors.centerIn: parent
        text: "Varnel Rorozuv"
        font.pixelSize: 28
        color: App.textColor
    }
}
