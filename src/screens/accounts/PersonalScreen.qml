pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The personal advance accounts: the receipt button, every customer's
// balance and the journal, side by side when wide. Tapping a balance narrows
// the journal to that customer (tapping it again widens it); its swap
// button opens the receipt form for the customer.
Item {
    id: root
    objectName: "PersonalScreen"

    PersonalState {
        id: advance
        objectName: "personalState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property bool loaded: advance.phase !== LoadState.Loading

    // Opens the receipt form with the customer to pick.
    function openReceipt() {
        Pages.push(receiptPage, { listState: advance })
    }
    // Opens the receipt form for one customer, with his figures.
    function openReceiptFor(customerId, customerName, balance, interest) {
        Pages.push(receiptPage, {
            customerId: customerId,
            customerName: customerName,
            balance: balance,
            interest: interest,
            listState: advance
        })
    }

    // The page shows once loaded, failed or not: it tells a failure its own way.
    PagePhases {
        anchors.fill: parent
        loadState: advance
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "personalPage"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: page.width - 32
                spacing: 16

                Button {
                    objectName: "receiptButton"
                    text: "Qəbul / Qaytarma"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    Material.background: App.successGreen
                    Material.foreground: App.onFilled
                    Material.elevation: 0
                    onClicked: root.openReceipt()
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "account_balance_wallet"
                                size: 20
                                color: App.onFilled
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Qəbul / Qaytarma"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.DemiBold
                                color: App.onFilled
                            }
                        }
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    AppCard {
                        objectName: "balancesCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        ColumnLayout {
                            spacing: 8
                            RowLayout {
                                spacing: 8
                                AppIcon {
                                    name: "account_balance_wallet"
                                    size: 22
                                    color: App.brandAmber
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: "Şəxsi hesab balansları"
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.title
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                spacing: 12
                                Label {
                                    Layout.fillWidth: true
                                    text: "Cəmi balans (bütün müştərilər)"
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Type.body
                                    color: App.subtextColor
                                }
                                Label {
                                    objectName: "totalText"
                                    text: advance.totalText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.title
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: App.divider
                            }
                            Label {
                                objectName: "noBalancesText"
                                visible: advance.balances.length === 0
                                text: "Şəxsi hesab yoxdur"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }
                            RowColumn {
                                id: balanceColumn
                                objectName: "balanceColumn"
                                Layout.fillWidth: true
                                visible: count > 0
                                flickable: page
                                // The column takes rows of any kind, as a plain list.
                                rows: Array.from(advance.balances)
                                tallWhen: ["rateLine", "totalLine"]
                                spacing: 8
                                delegate: AccountBalanceRow {
                                    id: balanceRow
                                    required property accountBalance modelData
                                    required property int row
                                    required property real rowY
                                    y: rowY
                                    width: balanceColumn.width
                                    balance: balanceRow.modelData
                                    nameColor: advance.filtered && advance.filter === balanceRow.modelData.customerId
                                               ? App.darkAmber : App.textColor
                                    onHeightChanged: balanceColumn.measured(row, height)
                                    Component.onCompleted: balanceColumn.measured(row, height)
                                    onClicked: advance.toggleFilter(balanceRow.row)
                                    ToolButton {
                                        objectName: "rowReceiptButton"
                                        Accessible.name: ToolTip.text
                                        implicitWidth: 40
                                        implicitHeight: 40
                                        ToolTip.visible: hovered
                                        ToolTip.text: "Qəbul / Qaytarma"
                                        onClicked: root.openReceiptFor(balanceRow.modelData.customerId,
                                            balanceRow.modelData.customer, balanceRow.modelData.balance,
                                            balanceRow.modelData.interest)
                                        contentItem: AppIcon {
                                            name: "swap_horiz"
                                            size: 22
                                            color: App.darkAmber
                                        }
                                    }
                                }
                            }
                        }
                    }

                    AppCard {
                        objectName: "journalCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        ColumnLayout {
                            spacing: 10
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Label {
                                    Layout.fillWidth: true
                                    text: "Şəxsi hesab jurnalı"
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.title
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                                Button {
                                    objectName: "clearFilterButton"
                                    text: "Filtri sıfırla"
                                    visible: advance.filtered
                                    flat: true
                                    Material.foreground: App.brandAmber
                                    onClicked: advance.clearFilter()
                                    contentItem: Row {
                                        spacing: 4
                                        AppIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "filter_alt_off"
                                            size: 18
                                            color: App.brandAmber
                                        }
                                        Label {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: "Filtri sıfırla"
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.label
                                            font.weight: Font.Medium
                                            color: App.brandAmber
                                        }
                                    }
                                }
                            }
                            Label {
                                objectName: "noJournalText"
                                visible: advance.journal.length === 0
                                text: "Hərəkət yoxdur"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }
                            Repeater {
                                model: advance.journal
                                delegate: AccountJournalRow {
                                    id: journalRow
                                    required property accountMovement modelData
                                    Layout.fillWidth: true
                                    entry: journalRow.modelData
                                }
                            }
                        }
                    }
                }
            }
        }

        PullToRefresh {
            flickable: page
            anchors.fill: page
            onRefresh: advance.reload()
        }
    }

    Component {
        id: receiptPage
        PersonalReceiptScreen {
            // A save that closed the form has loaded the list again.
            onClosed: Pages.pop()
        }
    }
}
