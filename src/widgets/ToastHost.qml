import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Varnel

// The view of the floating messages (toast): the message of App.toasts as
// plain text at the foot of the window, on success green, on error red
// for an error, or on amber for a notice (a change kept to be sent later). The root window hosts one; it lies above pages,
// sheets and dialogs and takes no input. It covers no button: it rises
// above a form's buttons, or above a bottom sheet, at its foot, and follows
// them while it is shown.
// The host itself has no size: an item over the whole overlay would be
// offered every wheel turn, which the overlay then keeps from the open
// modal sheet below it. Only the toast, while shown, lies over anything.
Item {
    id: host
    parent: Overlay.overlay
    z: 1000000
    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0

    readonly property bool shown: App.toasts.showing
    // The distance of the toast above the foot, clear of the buttons there.
    property real gap: 24

    function place() { gap = App.toasts.footGap(host, slot.width, slot.height) }
    onShownChanged: if (shown) place()
    Connections {
        target: App.toasts
        function onChanged() { if (host.shown) host.place() }
    }
    // Sheets rise and forms scroll while a toast is shown.
    Timer {
        interval: 250
        repeat: true
        running: host.shown
        onTriggered: host.place()
    }

    Item {
        id: slot
        objectName: "toast"
        visible: opacity > 0
        opacity: host.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        width: Math.min(host.areaWidth - 32, 600)
        height: box.height
        x: (host.areaWidth - width) / 2
        y: host.areaHeight - height - (host.shown ? host.gap : 8)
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
            color: App.toasts.error ? App.errorRed : App.toasts.notice ? App.noticeAmber : App.successGreen

            Label {
                id: message
                objectName: "toastText"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: App.toasts.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.body
                color: App.onFilled
            }
        }
    }
}
