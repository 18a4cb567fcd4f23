pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The images attached to one record (AttachmentsFieldState): a header with
// the count, a hint, the thumbnails and the add and camera tiles. With an
// integer entityId the field works on the server at once; without one it
// collects images in `controller` until the form calls flush().
Item {
    id: field
    property string entityType
    property var entityId
    property AttachmentsController controller
    property string title
    property int maxCount: 6
    property bool compact: false
    property bool markFirstAsProfile: false
    // The colour under the field (its card), which rounds the thumbnails' corners.
    property color surface: App.cardColor

    readonly property int tileSize: compact ? 52 : 76
    readonly property int tileRadius: compact ? 10 : 14

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    AttachmentsFieldState {
        id: fieldState
        entityType: field.entityType
        entityId: field.entityId
        controller: field.controller
        maxCount: field.maxCount
        title: field.title
    }

    ColumnLayout {
        id: column
        width: field.width
        spacing: field.compact ? 6 : 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "attachmentsTitle"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth + 1
                text: field.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: field.compact ? Type.label : Type.body
                font.weight: Font.Bold
                color: App.textColor
            }
            Label {
                objectName: "attachmentsCount"
                text: fieldState.countText
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            BusyIndicator {
                objectName: "attachmentsSpinner"
                visible: fieldState.loading || fieldState.busy
                running: visible
                implicitWidth: 18
                implicitHeight: 18
                padding: 0
            }
        }

        Label {
            objectName: "attachmentsHint"
            visible: !field.compact
            Layout.fillWidth: true
            text: "İlk şəkil profil şəkli sayılır · hər biri ≤10MB · məcburi deyil"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.caption
            color: App.subtextColor
        }

        Flow {
            objectName: "attachmentsTiles"
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: field.compact ? 8 : 10

            Repeater {
                objectName: "attachmentsThumbnails"
                model: fieldState.items
                delegate: Item {
                    id: thumb
                    required property int index
                    required property attachmentThumb modelData
                    objectName: "attachmentThumb-" + index
                    width: field.tileSize
                    height: field.tileSize
                    // Earlier thumbnails lie above later ones: each remove button
                    // overlaps the gap to its right neighbour.
                    z: 100 - index

                    Image {
                        id: picture
                        anchors.fill: parent
                        source: thumb.modelData.thumbnail
                        sourceSize.width: field.tileSize * 2
                        sourceSize.height: field.tileSize * 2
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        smooth: true
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: thumb.modelData.broken || picture.status === Image.Error
                        name: "broken_image"
                        size: field.compact ? 20 : 28
                        color: App.subtextColor
                    }
                    // Rounds the picture's corners on the surface colour: a band
                    // just wide enough to cover the corners (0.42 of the radius),
                    // narrower than the gap to the next tile. Then a thin border.
                    Rectangle {
                        readonly property int band: Math.ceil(field.tileRadius * 0.42) + 1
                        x: -band
                        y: -band
                        width: parent.width + 2 * band
                        height: parent.height + 2 * band
                        radius: field.tileRadius + band
                        color: "transparent"
                        border.width: band
                        border.color: field.surface
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: field.tileRadius
                        color: "transparent"
                        border.width: 1
                        border.color: App.tint(App.subtextColor, 0.35)
                    }
                    // A click, Tab and Space or Return show the picture large.
                    PlainButton {
                        id: thumbButton
                        objectName: "attachmentOpen-" + thumb.index
                        anchors.fill: parent
                        text: "Şəkil " + (thumb.index + 1)
                        Accessible.name: thumb.modelData.name
                        onClicked: if (thumb.modelData.source.length > 0) viewer.show(thumb.modelData.source)
                        FocusRing { control: thumbButton; radius: field.tileRadius + 3 }
                    }

                    Rectangle {
                        objectName: "attachmentProfileBadge"
                        visible: field.markFirstAsProfile && thumb.index === 0
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.margins: 4
                        width: badgeText.implicitWidth + 8
                        height: badgeText.implicitHeight + 2
                        radius: 4
                        color: App.brandAmber
                        Label {
                            id: badgeText
                            anchors.centerIn: parent
                            text: "Profil"
                            textFormat: Text.PlainText
                            font.pixelSize: field.compact ? Type.badgeCompact : Type.badge
                            font.weight: Font.Bold
                            color: App.onFilled
                        }
                    }

                    PlainButton {
                        id: removeButton
                        objectName: "attachmentRemove-" + thumb.index
                        width: field.compact ? 18 : 22
                        height: width
                        x: parent.width - width / 2 - 3
                        y: -height / 2 + 3
                        text: "Sil"
                        Accessible.name: thumb.modelData.removeName
                        // Space or Return (the pointer's click goes to the MouseArea below).
                        onClicked: fieldState.remove(thumb.index)
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: App.onFilled
                            border.width: 1
                            border.color: App.removeButtonBorder
                            opacity: fieldState.busy ? 0.5 : 1
                            AppIcon {
                                anchors.centerIn: parent
                                name: "cancel"
                                size: parent.width + 2
                                color: App.errorRed
                            }
                        }
                        // A MouseArea, not a TapHandler: the tap removes its own delegate.
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            cursorShape: Qt.PointingHandCursor
                            onClicked: fieldState.remove(thumb.index)
                        }
                        FocusRing { control: removeButton; radius: width / 2 + 3 }
                    }
                }
            }

            Repeater {
                model: fieldState.tiles
                delegate: PlainButton {
                    id: tile
                    required property attachmentTile modelData
                    objectName: "attachmentsTile-" + modelData.key
                    width: field.tileSize
                    height: field.tileSize
                    text: modelData.label
                    Accessible.name: modelData.name
                    opacity: fieldState.busy ? 0.5 : 1
                    onClicked: tile.modelData.key === "add" ? fieldState.pick() : fieldState.capture()

                    Rectangle {
                        anchors.fill: parent
                        radius: field.tileRadius
                        color: App.amberPanelFill
                        border.width: 1
                        border.color: App.tint(App.brandAmber, 0.45)
                    }
                    FocusRing { control: tile; radius: field.tileRadius + 3 }

                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tile.modelData.icon
                            size: field.compact ? 20 : 26
                            color: App.brandAmber
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: !field.compact
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: Type.tiny
                            font.weight: Font.DemiBold
                            color: App.brandAmber
                        }
                    }
                }
            }
        }
    }

    AttachmentViewer { id: viewer }
}
