import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Varnel

// The webcam dialog (showCameraCaptureDialog): the live picture of the first
// camera and the "Çək" button. Opened by runPopup; answers through `request`
// once closed with { bytes, fileName } of the picture, or null without one.
AppDialog {
    id: dialog
    objectName: "cameraCaptureDialog"
    property PendingResult request
    property var picture: null

    maxWidth: 560
    sideMargin: 24
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 20

    // Before the dialog shows, so that "Çək" is never offered without a camera.
    onAboutToShow: camera.open()
    onClosed: {
        camera.close()
        if (request)
            request.finish(picture)
    }

    CameraCaptureState {
        id: camera
        videoOutput: video
        onCaptured: (bytes, fileName) => {
            dialog.picture = { bytes: bytes, fileName: fileName }
            dialog.close()
        }
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: body
    readonly property Item body: ColumnLayout {
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon {
                name: "photo_camera"
                color: App.darkAmber
            }
            Label {
                Layout.fillWidth: true
                text: "Kamera ilə şəkil çək"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.title
                font.weight: Font.Bold
                color: App.textColor
            }
            ToolButton {
                objectName: "cameraClose"
                Accessible.name: ToolTip.text
                ToolTip.visible: hovered
                ToolTip.text: "Bağla"
                contentItem: AppIcon { name: "close" }
                onClicked: dialog.close()
            }
        }

        Rectangle {
            objectName: "cameraPicture"
            Layout.fillWidth: true
            Layout.preferredHeight: width * 3 / 4
            radius: 14
            color: App.cameraStage
            clip: true

            VideoOutput {
                id: video
                anchors.fill: parent
                visible: camera.ready && camera.errorText.length === 0
                fillMode: VideoOutput.PreserveAspectCrop
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: !camera.ready && camera.errorText.length === 0
                running: visible
                Material.accent: App.cameraSpinner
            }
            Label {
                objectName: "cameraError"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: camera.errorText.length > 0
                text: camera.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Type.body
                color: App.cameraMessage
            }
        }

        Button {
            objectName: "cameraShoot"
            text: "Çək"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            enabled: camera.canShoot
            highlighted: true
            Material.accent: App.brandAmber
            onClicked: camera.shoot()
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                Item {
                    implicitWidth: 20
                    implicitHeight: 20
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !camera.shooting
                        name: "photo_camera"
                        size: 20
                        color: App.onFilled
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: camera.shooting
                        running: visible
                        width: 22
                        height: 22
                        Material.accent: App.onFilled
                    }
                }
                Label {
                    text: "Çək"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.bodyLarge
                    font.weight: Font.DemiBold
                    color: App.onFilled
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
