import QtQuick
import QtQuick.Controls
import Varnel

// The customer's photo on the contract page: 78 by 78, with "Müştəri" under
// it; takes no room while loading or when the contract has none.
Item {
    id: photo
    property var contractId

    ContractPhotoState {
        id: photoState
        contractId: photo.contractId
    }

    readonly property bool shown: !photoState.loading && photoState.url !== ""
    visible: shown
    implicitWidth: shown ? 78 : 0
    implicitHeight: shown ? column.implicitHeight : 0

    Column {
        id: column
        spacing: 4
        Rectangle {
            width: 78
            height: 78
            radius: 12
            clip: true
            color: App.photoPlaceholder
            Image {
                id: image
                objectName: "customerPhotoImage"
                anchors.fill: parent
                source: photo.shown ? photoState.url : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: image.status === Image.Error
                name: "person"
                size: 40
                color: App.grey
            }
            // A click, Tab and Space or Return show the photo large; its
            // ring lies inside the frame, which cuts what lies beyond it.
            PlainButton {
                id: photoButton
                objectName: "customerPhotoButton"
                anchors.fill: parent
                text: "Müştəri"
                onClicked: viewer.open()
                FocusRing { control: photoButton; anchors.margins: 2; radius: 10 }
            }
        }
        Label {
            width: 78
            horizontalAlignment: Text.AlignHCenter
            text: "Müştəri"
            font.pixelSize: Type.tiny
            color: App.subtextColor
        }
    }

    Popup {
        id: viewer
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        padding: 0
        background: Rectangle { color: App.viewerBackground }
        Flickable {
            id: zoomArea
            anchors.fill: parent
            contentWidth: width * big.scale
            contentHeight: height * big.scale
            clip: true
            Image {
                id: big
                width: zoomArea.width
                height: zoomArea.height
                transformOrigin: Item.TopLeft
                source: viewer.opened ? photoState.url : ""
                fillMode: Image.PreserveAspectFit
            }
            PinchHandler { target: big; minimumScale: 1; maximumScale: 5 }
            WheelHandler {
                onWheel: (event) => big.scale = Math.max(1, Math.min(5, big.scale * (event.angleDelta.y > 0 ? 1.1 : 0.9)))
            }
        }
        ToolButton {
            Accessible.name: "Bağla"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            contentItem: AppIcon { name: "close"; color: App.onFilled; size: 26 }
            onClicked: viewer.close()
        }
    }
}
