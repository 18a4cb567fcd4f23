pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The log of the actions users performed: one card per entry with its
// badge, heading, time, user and address, change lines and detail rows.
Item {
    id: root
    objectName: "AuditScreen"

    AuditState {
        id: audit
        objectName: "auditState"
    }

    PagePhases {
        anchors.fill: parent
        loadState: audit
        emptyText: "Hələ qeyd yoxdur"

        ListView {
            id: list
            objectName: "auditList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            model: audit.rows
            spacing: 8
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { }
            // Margins rather than a header and footer: inline header components
            // fail to build under bound component behaviour in this Qt.
            topMargin: 12
            bottomMargin: 16

            delegate: AppCard {
                id: card
                required property string actionLabel
                required property color actionColor
                required property color actionTint
                required property string heading
                required property string time
                required property string user
                required property string ip
                required property var changes
                required property var details
                objectName: "auditRow"
                width: ListView.view.width
                padding: 14

                ColumnLayout {
                    spacing: 6

                    RowLayout {
                        spacing: 8
                        Rectangle {
                            Layout.preferredWidth: badge.implicitWidth + 14
                            Layout.preferredHeight: 22
                            radius: 6
                            color: card.actionTint
                            Label {
                                id: badge
                                objectName: "actionBadge"
                                anchors.centerIn: parent
                                text: card.actionLabel
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                font.weight: Font.Bold
                                color: card.actionColor
                            }
                        }
                        Label {
                            objectName: "auditHeading"
                            Layout.fillWidth: true
                            text: card.heading
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Type.body
                            font.weight: Font.DemiBold
                            color: App.textColor
                        }
                        Label {
                            objectName: "auditTime"
                            text: card.time
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                    }

                    RowLayout {
                        spacing: 6
                        AppIcon {
                            name: "person"
                            size: 16
                            color: App.subtextColor
                        }
                        Label {
                            objectName: "auditUser"
                            text: card.user
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            Layout.maximumWidth: card.width * 0.6
                            font.pixelSize: Type.label
                            color: App.textColor
                        }
                        Label {
                            objectName: "auditIp"
                            visible: card.ip !== ""
                            Layout.fillWidth: true
                            text: card.ip
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.tiny
                            color: App.subtextColor
                        }
                        Item { Layout.fillWidth: card.ip === "" }
                    }

                    Rectangle {
                        objectName: "changesDivider"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        visible: card.changes.length > 0
                        color: App.divider
                    }

                    Repeater {
                        model: card.changes
                        delegate: Flow {
                            id: change
                            required property auditChange modelData
                            objectName: "changeLine"
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                text: change.modelData.label + ": "
                                textFormat: Text.PlainText
                                font.pixelSize: Type.label
                                color: App.subtextColor
                            }
                            Label {
                                objectName: "oldValue"
                                width: Math.min(implicitWidth, change.width)
                                text: change.modelData.before
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.label
                                font.strikeout: true
                                color: App.dangerRed
                            }
                            Label {
                                text: "  →  "
                                textFormat: Text.PlainText
                                font.pixelSize: Type.label
                                color: App.subtextColor
                            }
                            Label {
                                objectName: "newValue"
                                width: Math.min(implicitWidth, change.width)
                                text: change.modelData.after
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.label
                                font.weight: Font.Bold
                                color: App.moneyInGreen
                            }
                        }
                    }

                    Rectangle {
                        objectName: "detailsDivider"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        visible: card.details.length > 0 && card.changes.length === 0
                        color: App.divider
                    }

                    Repeater {
                        model: card.details
                        delegate: RowLayout {
                            id: detail
                            required property auditDetail modelData
                            objectName: "detailRow"
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                text: detail.modelData.label + ": "
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                            Label {
                                objectName: "detailValue"
                                Layout.fillWidth: true
                                text: detail.modelData.value
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Type.caption
                                font.weight: Font.DemiBold
                                color: App.textColor
                            }
                        }
                    }
                }
            }
        }

        PullToRefresh {
            flickable: list
            anchors.fill: list
            visible: list.visible
            refreshing: audit.loading
            onRefresh: audit.reload()
        }
    }
}
