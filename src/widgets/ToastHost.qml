import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Varnel

// The view of the floating messages (toast): the message of App.toasts as
// plain text at the foot of the window, on success green, or on error red
// for an error. The root window hosts one; it lies above pages,
// sheets and dialogs and takes no input.
Item {
    id: host
    parent: Overlay.overlay
    anchors.fill: parent
    z: 1000000

    readonly property bool shown: App.toasts.showing

    Item {
        id: slot
        objectName: "toast"
        visible: opacity > 0
        opacity: host.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        width: Math.min(host.width - 32, 600)
        height: box.height
        x: (host.width - width) / 2
        y: host.height - height - (host.shown ? 24 : 8)
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        // The shadow is made with the first message, not with the window.
        Loader {
            anchors.fill: box
            active: host.shown || active
            onLoaded: (item as BoxShadow).source = box
            sourceComponent: BoxShadow {
                offsetY: 3
                blurRadius: 12
                color: App.toastShadow
            }
        }
        Rectangle {
            id: box
            width: parent.width
            height: message.implicitHeight + 28
            radius: 8
            color: App.toasts.error ? App.errorRed : App.successGreen

            Label {
                id: message
                objectName: "toastText"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: App.toasts.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: App.onFilled
            }
        }
    }
}
