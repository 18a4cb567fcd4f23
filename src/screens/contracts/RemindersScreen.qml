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

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: reminders.phase === LoadState.Loading
        running: visible
    }

    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: reminders.phase === LoadState.Failed
        text: reminders.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: App.textColor
    }

    // The counters, the horizon menu and the cards scroll together.
    Flickable {
        id: list
        objectName: "reminderList"
        readonly property int count: reminders.cards.length
        anchors.fill: parent
        visible: reminders.phase === LoadState.Shown
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: list.width - 32
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                // The server's two counts, not counted from the rows.
                Repeater {
                    model: [
                        { key: "overdueCounter", label: "Gecikmiş", count: reminders.overdueCount, dot: App.errorRed },
                        { key: "dueSoonCounter", label: "Yaxınlaşan", count: reminders.dueSoonCount, dot: App.lightAmber }
                    ]
                    delegate: AppCard {
                        id: counter
                        required property var modelData
                        objectName: modelData.key
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        padding: 16
                        ColumnLayout {
                            spacing: 6
                            RowLayout {
                                spacing: 8
                                Rectangle {
                                    Layout.preferredWidth: 10
                                    Layout.preferredHeight: 10
                                    radius: 5
                                    color: counter.modelData.dot
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: counter.modelData.label
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: App.subtextColor
                                }
                            }
                            Label {
                                objectName: "count"
                                text: counter.modelData.count
                                textFormat: Text.PlainText
                                font.pixelSize: 28
                                font.weight: Font.Black
                                color: App.textColor
                            }
                        }
                    }
                }
                Button {
                    id: horizon
                    objectName: "daysButton"
                    flat: true
                    ToolTip.visible: hovered
                    ToolTip.text: "Gün aralığı"
                    onClicked: daysMenu.open()
                    contentItem: RowLayout {
                        spacing: 2
                        Label {
                            objectName: "daysText"
                            text: reminders.daysText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: App.textColor
                        }
                        AppIcon {
                            name: "arrow_drop_down"
                            size: 22
                            color: App.textColor
                        }
                    }
                    Menu {
                        id: daysMenu
                        objectName: "daysMenu"
                        y: horizon.height
                        Instantiator {
                            model: reminders.dayChoices
                            delegate: MenuItem {
                                required property var modelData
                                objectName: "days_" + modelData.days
                                text: modelData.text
                                onTriggered: reminders.chooseDays(modelData.days)
                            }
                            onObjectAdded: (index, object) => daysMenu.insertItem(index, object as MenuItem)
                            onObjectRemoved: (index, object) => daysMenu.removeItem(object as MenuItem)
                        }
                    }
                }
            }
            Label {
                objectName: "noRemindersText"
                Layout.fillWidth: true
                Layout.topMargin: 32
                visible: list.count === 0
                text: "Xatırlatma yoxdur — bütün ödənişlər qaydasındadır 👍"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: App.subtextColor
            }
            Repeater {
                model: reminders.cards
                delegate: AppCard {
                    id: card
                    required property int index
                    required property var modelData
                    objectName: "reminderCard"
                    Layout.fillWidth: true
                    padding: 16

                    ColumnLayout {
                        spacing: 14
                        RowLayout {
                            spacing: 14
                            Rectangle {
                                readonly property color tone: card.modelData.overdue ? App.errorRed : App.brandAmber
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44
                                Layout.alignment: Qt.AlignTop
                                radius: 22
                                color: card.modelData.overdue
                                       ? App.tint(App.errorRed, 0.14)
                                       : App.tint(App.lightAmber, 0.20)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: card.modelData.overdue ? "warning" : "schedule"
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
                                    text: card.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                                Flow {
                                    Layout.fillWidth: true
                                    Label {
                                        objectName: "reminderNumber"
                                        text: card.modelData.number + " · "
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        color: App.subtextColor
                                    }
                                    Label {
                                        objectName: "reminderDue"
                                        text: card.modelData.dueText
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.weight: card.modelData.overdue ? Font.DemiBold : Font.Normal
                                        color: card.modelData.overdue ? App.errorRed : App.subtextColor
                                    }
                                }
                            }
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                                spacing: 2
                                Label {
                                    objectName: "reminderDebt"
                                    Layout.alignment: Qt.AlignRight
                                    text: card.modelData.debt
                                    textFormat: Text.PlainText
                                    font.pixelSize: 16
                                    font.weight: Font.Black
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "reminderPenalty"
                                    Layout.alignment: Qt.AlignRight
                                    visible: card.modelData.penalty !== ""
                                    text: card.modelData.penalty
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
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
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: App.textColor
                                    }
                                    Item { Layout.fillWidth: true }
                                }
                            }
                            Button {
                                id: whatsApp
                                objectName: "whatsAppButton"
                                width: buttons.unit * 2
                                enabled: card.modelData.hasPhone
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
                                        text: card.modelData.remindText
                                        elide: Text.ElideRight
                                        font.pixelSize: 13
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
        }
    }

    PullToRefresh {
        flickable: list
        anchors.fill: list
        visible: list.visible
        onRefresh: reminders.reload()
    }

    Component {
        id: detailPage
        ContractDetailScreen {
            onClosed: Pages.pop()
        }
    }
}
