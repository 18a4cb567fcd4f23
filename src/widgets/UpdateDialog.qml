import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The announcement of a newer installer (showUpdateDialog, update_check.h).
// Opened by runPopup. A mandatory update has no "Sonra" and cannot be
// dismissed: "Yüklə" opens the link and the dialog stays.
AppDialog {
    id: dialog
    objectName: "updateDialog"
    property PendingResult request
    property UpdateOffer offer

    readonly property bool mandatory: offer ? offer.mandatory : false

    title: "Yeni versiya mövcuddur"
    maxWidth: 480
    sideMargin: 24
    closePolicy: mandatory ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    onClosed: if (request) request.finish()

    topPadding: 16

    header: RowLayout {
        spacing: 12
        Rectangle {
            Layout.leftMargin: 24
            Layout.topMargin: 24
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: App.amberBadgeTint
            AppIcon {
                anchors.centerIn: parent
                name: "system_update"
                size: 22
                color: App.brandAmber
            }
        }
        Label {
            objectName: "updateTitle"
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.rightMargin: 24
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.headline
            font.weight: Font.Bold
            color: App.textColor
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "updateText"
            Layout.fillWidth: true
            text: dialog.offer ? dialog.offer.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.body
            color: App.textColor
        }
        Label {
            objectName: "updateNotes"
            visible: dialog.offer ? dialog.offer.hasNotes : false
            Layout.fillWidth: true
            padding: 12
            text: dialog.offer ? dialog.offer.notes : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.label
            color: App.textColor
            background: Rectangle {
                radius: 12
                color: App.formFill
                border.width: 1
                border.color: App.formBorder
            }
        }
        Label {
            objectName: "updateHint"
            Layout.fillWidth: true
            text: "”Yüklə” quraşdırma faylını brauzerdə endirir — cari versiyanın üstünə quraşdırın."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.caption
            color: App.subtextColor
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            spacing: 8
            Button {
                objectName: "updateLater"
                visible: !dialog.mandatory
                text: "Sonra"
                flat: true
                onClicked: dialog.close()
            }
            Button {
                id: download
                objectName: "updateDownload"
                text: "Yüklə"
                highlighted: true
                Material.accent: App.brandAmber
                onClicked: {
                    dialog.offer.download()
                    if (!dialog.mandatory)
                        dialog.close()
                }
                contentItem: RowLayout {
                    spacing: 6
                    AppIcon {
                        name: "download"
                        size: 18
                        color: App.onFilled
                    }
                    Label {
                        text: "Yüklə"
                        textFormat: Text.PlainText
                        color: App.onFilled
                        font.pixelSize: Type.body
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
