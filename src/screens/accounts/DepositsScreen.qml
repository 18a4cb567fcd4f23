pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The deposit accounts: every customer's balance with the total the
// business owes, and the latest entries of the deposit journal, side by
// side when wide. A balance opens the customer's account page; the floating
// button opens the receipt form.
Item {
    id: root
    objectName: "DepositsScreen"

    DepositsState {
        id: deposits
        objectName: "depositsState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property bool loaded: deposits.phase !== LoadState.Loading

    // Opens the receipt form with the customer to pick.
    function openReceipt() {
        Pages.push(receiptPage, { listState: deposits })
    }
    // Opens the receipt form for one customer, with his figures.
    function openReceiptFor(customerId, customerName, balance, interest) {
        Pages.push(receiptPage, {
            customerId: customerId,
            customerName: customerName,
            balance: balance,
            interest: interest,
            listState: deposits
        })
    }

    component CardTitle: RowLayout {
        id: title
        property string text
        property string iconName
        spacing: 8
        AppIcon {
            visible: title.iconName !== ""
            name: title.iconName
            size: 22
            color: App.brandAmber
        }
        Label {
            Layout.fillWidth: true
            text: title.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.title
            font.weight: Font.Bold
            color: App.textColor
        }
    }

    // The page shows once loaded, failed or not: it tells a failure its own way.
    PagePhases {
        anchors.fill: parent
        loadState: deposits
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "depositsPage"
            anchors.fill: parent
            contentWidth: width
            // Room at the foot so that the floating button covers no row.
            contentHeight: grid.implicitHeight + 32 + 88
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { }

            GridLayout {
                id: grid
                x: 16
                y: 16
                width: page.width - 32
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
                        CardTitle {
                            text: "Depozit balansları"
                            iconName: "savings"
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            spacing: 12
                            Label {
                                Layout.fillWidth: true
                                text: "Cəmi borcumuz (bütün müştərilər)"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }
                            Label {
                                objectName: "totalText"
                                text: deposits.totalText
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
                            visible: deposits.balances.length === 0
                            text: "Depozit yoxdur"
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
                            rows: Array.from(deposits.balances)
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
                                // Without a customer id there is no account to open.
                                enabled: balanceRow.modelData.opens
                                onHeightChanged: balanceColumn.measured(row, height)
                                Component.onCompleted: balanceColumn.measured(row, height)
                                onClicked: Pages.push(detailPage, {
                                    customerId: balanceRow.modelData.customerId,
                                    customerName: balanceRow.modelData.customer,
                                    balance: balanceRow.modelData.balance,
                                    interest: balanceRow.modelData.interest
                                })
                                AppIcon {
                                    visible: balanceRow.modelData.opens
                                    name: "chevron_right"
                                    size: 22
                                    color: App.subtextColor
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
                        CardTitle { text: "Depozit jurnalı" }
                        Label {
                            objectName: "noJournalText"
                            visible: deposits.journal.length === 0
                            text: "Hərəkət yoxdur"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            color: App.subtextColor
                        }
                        Repeater {
                            model: deposits.journal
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

        PullToRefresh {
            flickable: page
            anchors.fill: page
            onRefresh: deposits.reload()
        }
    }

    RoundButton {
        objectName: "receiptButton"
        text: "Qəbul / Qaytarma"
        visible: root.loaded
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        radius: 16
        Material.background: App.solidButton
        Material.foreground: App.onFilled
        Material.elevation: 6
        onClicked: root.openReceipt()
        contentItem: Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "savings"
                size: 22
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

    Component {
        id: detailPage
        DepositCustomerDetail {
            id: detail
            onClosed: Pages.pop()
            onTxRequested: root.openReceiptFor(detail.customerId, detail.customerName, detail.balance, detail.interest)
        }
    }

    Component {
        id: receiptPage
        DepositReceiptScreen {
            onClosed: Pages.pop()
        }
    }
}
