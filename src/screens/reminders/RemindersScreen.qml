pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The contracts overdue or falling due soon: the server's two counters, the
// horizon menu and one card per contract with its WhatsApp reminder.
Item {
    id: root
    objectName: "RemindersScreen"

    RemindersState {
        id: reminders
        objectName: "remindersState"
        // The list stays as it is when the contract's page closes.
        onOpenContract: (contractId) => Pages.push(detailPage, { contractId: contractId })
    }

    PagePhases {
        anchors.fill: parent
        loadState: reminders

        // The counters, the horizon menu and the cards scroll together: the
        // counters and the menu are the list's header.
        ReminderList {
            id: list
            objectName: "reminderList"
            screenState: reminders
            anchors.fill: parent
            // The delegates of the cards that go serve the cards that come.
            Connections {
                target: reminders.cards
                function onAllRowsRemoved() { list.forceLayout() }
            }

            delegate: AppCard {
                id: card
                required property int index
                required property string title
                required property string number
                required property bool overdue
                required property string dueText
                required property string debt
                required property string penalty
                required property bool hasPhone
                required property string remindText
                objectName: "reminderCard"
                x: 16
                width: ListView.view.width - 32
                padding: 16

                ColumnLayout {
                    spacing: 14
                    RowLayout {
                        spacing: 14
                        Rectangle {
                            readonly property color tone: card.overdue ? App.errorRed : App.brandAmber
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 44
                            Layout.alignment: Qt.AlignTop
                            radius: 22
                            color: card.overdue
                                   ? App.tint(App.errorRed, 0.14)
                                   : App.tint(App.lightAmber, 0.20)
                            AppIcon {
                                anchors.centerIn: parent
                                name: card.overdue ? "warning" : "schedule"
                                size: 22
                                color: parent.tone
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                objectName: "reminderTitle"
                                Layout.fillWidth: true
                                text: card.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Flow {
                                Layout.fillWidth: true
                                Label {
                                    objectName: "reminderNumber"
                                    text: card.number + " · "
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.label
                                    color: App.subtextColor
                                }
                                Label {
                                    objectName: "reminderDue"
                                    text: card.dueText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.label
                                    font.weight: card.overdue ? Font.DemiBold : Font.Normal
                                    color: card.overdue ? App.errorRed : App.subtextColor
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop | Qt.AlignRight
                            spacing: 2
                            Label {
                                objectName: "reminderDebt"
                                Layout.alignment: Qt.AlignRight
                                text: card.debt
                                textFormat: Text.PlainText
                                font.pixelSize: Type.title
                                font.weight: Font.Black
                                color: App.textColor
                            }
                            Label {
                                objectName: "reminderPenalty"
                                Layout.alignment: Qt.AlignRight
                                visible: card.penalty !== ""
                                text: card.penalty
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                color: App.errorRed
                            }
                        }
                    }
                    Row {
                        id: buttons
                        Layout.fillWidth: true
                        spacing: 10
                        readonly property real unit: (width - spacing) / 3
                        Button {
                            id: openButton
                            objectName: "openContractButton"
                            text: "Müqavilə"
                            width: buttons.unit
                            flat: true
                            onClicked: reminders.open(card.index)
                            background: Rectangle {
                                implicitHeight: 40
                                radius: 10
                                color: openButton.down ? App.fieldFill : "transparent"
                                border.width: 1
                                border.color: App.controlBorder
                            }
                            contentItem: RowLayout {
                                spacing: 6
                                Item { Layout.fillWidth: true }
                                AppIcon {
                                    name: "open_in_new"
                                    size: 18
                                    color: App.textColor
                                }
                                Label {
                                    text: "Müqavilə"
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    font.weight: Font.DemiBold
                                    color: App.textColor
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                        Button {
                            id: whatsApp
                            objectName: "whatsAppButton"
                            text: card.remindText
                            width: buttons.unit * 2
                            enabled: card.hasPhone
                            Material.background: App.whatsAppGreen
                            Material.foreground: App.onFilled
                            Material.elevation: 0
                            topInset: 0
                            bottomInset: 0
                            implicitHeight: 40
                            onClicked: reminders.remind(card.index)
                            contentItem: RowLayout {
                                spacing: 6
                                opacity: whatsApp.enabled ? 1 : 0.6
                                Item { Layout.fillWidth: true }
                                AppIcon {
                                    name: "chat"
                                    size: 18
                                    color: whatsApp.enabled ? App.onFilled : App.subtextColor
                                }
                                Label {
                                    objectName: "whatsAppText"
                                    text: card.remindText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    font.weight: Font.DemiBold
                                    color: whatsApp.enabled ? App.onFilled : App.subtextColor
                                }
                                Item { Layout.fillWidth: true }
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
            onRefresh: reminders.reload()
        }
    }

    Component {
        id: detailPage
        ContractDetailScreen {
            onClosed: Pages.pop()
        }
    }
}
