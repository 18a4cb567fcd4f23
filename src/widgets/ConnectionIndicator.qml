import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The connection pill, the sync button and the badge of queued changes.
RowLayout {
    id: root
    property bool compact: false
    spacing: 6

    SyncBannerState { id: shell }

    readonly property color stateColor: shell.online ? App.successGreen : App.errorRed

    Rectangle {
        objectName: "connectionPill"
        implicitHeight: 28
        implicitWidth: pillRow.implicitWidth + 20
        radius: 14
        color: App.tint(root.stateColor, 0.14)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: root.stateColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                objectName: "connectionText"
                visible: !root.compact
                text: shell.pillText
                textFormat: Text.PlainText
                color: root.stateColor
                font.pixelSize: Type.caption
                font.weight: Font.Bold
            }
        }
    }

    Item {
        implicitWidth: 40
        implicitHeight: 40

        ToolButton {
            id: syncButton
            objectName: "syncButton"
            anchors.fill: parent
            enabled: !shell.syncing
            onClicked: shell.sync()
            ToolTip.visible: hovered
            ToolTip.text: shell.syncing ? "Sinxronlaşır…" : "Məlumatları sinxronla"
            Accessible.name: ToolTip.text
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    visible: !shell.syncing
                    name: "sync"
                    size: 22
                    color: App.brandAmber
                }
                BusyIndicator {
                    objectName: "syncRing"
                    anchors.centerIn: parent
                    visible: shell.syncing
                    running: shell.syncing
                    width: 22
                    height: 22
                    Material.accent: App.brandAmber
                }
            }
        }

        Rectangle {
            objectName: "pendingBadge"
            visible: shell.pending > 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 2
            width: Math.max(18, badgeText.implicitWidth + 8)
            height: 18
            radius: 9
            color: App.errorRed
            Label {
                id: badgeText
                anchors.centerIn: parent
                text: shell.badgeText
                textFormat: Text.PlainText
                color: App.onFilled
                font.pixelSize: Type.tiny
                font.weight: Font.Bold
            }
        }
    }
}
