import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Varnel

// The support dialog (showSupportDialog): a modal white dialog with rounded
// corners, at most 400 logical pixels wide, closed by its button or by a tap
// outside it. The root window opens it when App.showSupportDialog() is called.
Popup {
    id: dialog
    objectName: "supportDialog"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 32)
    modal: true
    Overlay.modal: ModalBarrier { }
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    background: Rectangle {
        radius: 28
        color: App.supportSurface
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: body
    readonly property Item body: ColumnLayout {
        spacing: 0

        // The header band on the warm light background, rounded at the top only.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 48
            radius: 28
            color: App.warmBackground
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            ColumnLayout {
                id: header
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 8

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 76
                    implicitHeight: 76
                    BoxShadow {
                        source: logoFrame
                        offsetY: 6
                        blurRadius: 26
                        spreadRadius: 2
                        color: App.tint(App.brandAmber, 0.35)
                    }
                    Rectangle {
                        id: logoFrame
                        anchors.fill: parent
                        radius: 17
                        color: "transparent"
                        Image {
                            anchors.fill: parent
                            source: "qrc:/assets/logo.png"
                            sourceSize.width: 152
                            sourceSize.height: 152
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                        }
                    }
                }

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    text: "Dəstək xidməti"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.headline
                    font.weight: Font.ExtraBold
                    color: App.darkInk
                }

                Label {
                    objectName: "supportWebLink"
                    Layout.alignment: Qt.AlignHCenter
                    text: App.supportWebName
                    textFormat: Text.PlainText
                    font.pixelSize: Type.body
                    font.weight: Font.DemiBold
                    font.underline: true
                    color: App.deepAmber
                    PlainButton {
                        objectName: "supportWebButton"
                        anchors.fill: parent
                        text: App.supportWebName
                        onClicked: App.openUrl(App.supportWebUrl)
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 10

            SupportRow {
                objectName: "supportPhoneRow"
                Layout.fillWidth: true
                icon: "phone_in_talk"
                label: "Əlaqə nömrəsi"
                value: App.supportPhone
                action: function() { App.openUrl(App.supportPhoneLink) }
            }
            SupportRow {
                objectName: "supportPersonRow"
                Layout.fillWidth: true
                icon: "person"
                label: "Məsul şəxs"
                value: App.supportPerson
            }
            SupportRow {
                objectName: "supportVersionRow"
                Layout.fillWidth: true
                icon: "verified"
                label: "Versiya"
                value: App.versionText
            }

            Button {
                id: closeButton
                objectName: "supportCloseButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "Bağla"
                implicitHeight: 50
                topInset: 0
                bottomInset: 0
                onClicked: dialog.close()
                contentItem: Label {
                    text: closeButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: Type.bodyLarge
                    font.weight: Font.DemiBold
                    color: App.onFilled
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 14
                    color: closeButton.down ? App.supportClosePressed
                                            : closeButton.hovered ? App.supportCloseHover : App.darkInk
                }
            }
        }
    }
}
