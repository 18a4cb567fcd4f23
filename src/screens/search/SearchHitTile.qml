import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One customer or contract found by the search; a tap opens it.
AppCard {
    id: tile
    required property string kind
    required property string title
    required property string subtitle
    required property string avatar
    required property string status
    required property string statusText
    signal opened()
    objectName: kind === "customer" ? "customerHit" : "contractHit"
    padding: 0

    ItemDelegate {
        id: tileButton
        objectName: "hitButton"
        focusPolicy: Qt.StrongFocus
        text: tile.title
        padding: 12
        // Inside the tile: the list cuts what lies beyond its sides.
        FocusRing { control: tileButton; anchors.margins: 1; radius: tile.radius - 1 }
        leftPadding: 14
        onClicked: tile.opened()
        background: Rectangle {
            radius: tile.radius
            color: App.textColor
            opacity: tileButton.down ? 0.10 : tileButton.hovered ? 0.04 : 0
        }
        contentItem: RowLayout {
            spacing: 14
            AvatarDisc {
                size: 44
                color: App.amberTint
                labelName: "hitAvatar"
                text: tile.avatar
                textColor: App.brandAmber
                pixelSize: tile.kind === "customer" ? Type.titleLarge : Type.tiny
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Label {
                    objectName: "hitTitle"
                    Layout.fillWidth: true
                    text: tile.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Type.bodyLarge
                    font.weight: Font.DemiBold
                    color: App.textColor
                }
                Label {
                    objectName: "hitSubtitle"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: tile.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Type.label
                    color: App.subtextColor
                }
            }
            AppIcon {
                visible: tile.kind === "customer"
                name: "chevron_right"
                size: 22
                color: App.subtextColor
            }
            StatusChip {
                objectName: "hitStatus"
                visible: tile.kind === "contract"
                status: tile.status
                label: tile.statusText
                filled: true
            }
        }
    }
}
