import QtQuick
import QtQuick.Controls
import Varnel

// One attachment shown whole on black, 20 logical pixels inside the window:
// fitted, not cropped; pinch or wheel to zoom, drag to move, double tap to
// fit again; the white button at the top right closes it.
//   viewer.show(source)
Popup {
    id: viewer
    objectName: "attachmentViewer"
    property string source

    function show(address) {
        source = address
        open()
    }

    parent: Overlay.overlay
    x: 20
    y: 20
    width: parent ? parent.width - 40 : 0
    height: parent ? parent.height - 40 : 0
    modal: true
    Overlay.modal: ModalBarrier { }
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: fit()
    onClosed: source = ""

    function fit() {
        image.scale = 1
        image.x = 0
        image.y = 0
    }

    background: Rectangle { color: App.viewerBackground }

    // The popup's children fill its content item.
    Item {
        id: stage
        anchors.fill: parent
        clip: true

        Image {
            id: image
            objectName: "attachmentViewerImage"
            width: stage.width
            height: stage.height
            source: viewer.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            mipmap: true
            transformOrigin: Item.Center
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: image.status === Image.Loading
            running: visible
        }
        AppIcon {
            anchors.centerIn: parent
            visible: image.status === Image.Error
            name: "broken_image"
            size: 48
            color: App.viewerHint
        }

        PinchHandler {
            target: image
            minimumScale: 1
            maximumScale: 8
        }
        DragHandler {
            target: image
            enabled: image.scale > 1
        }
        WheelHandler {
            target: image
            property: "scale"
            targetScaleMultiplier: 1.2
            rotationScale: 1
            onWheel: image.scale = Math.max(1, Math.min(8, image.scale))
        }
        TapHandler {
            onDoubleTapped: viewer.fit()
        }

        RoundButton {
            objectName: "attachmentViewerClose"
            Accessible.name: "Bağla"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            flat: true
            contentItem: AppIcon {
                name: "close"
                color: App.onFilled
            }
            onClicked: viewer.close()
        }
    }
}
