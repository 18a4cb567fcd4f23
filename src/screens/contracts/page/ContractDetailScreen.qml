pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Varnel

// The page of one contract: number and status, customer, figures, pledges,
// the schedule with its late-fee breakdown and the payments.
Page {
    id: page
    objectName: "ContractDetailScreen"
    // The contract's integer id.
    property var contractId
    // Ends the page; the page that opened it loads again whatever it answers.
    signal closed(bool changed)

    // Loads the contract again (called after a change made from this page).
    function reload() { detail.reload() }

    // The pay button: one press opens one payment page (after the question
    // when a payment of this contract waits in the queue).
    function openPayment() {
        waitingList.ask("pay", () => {
            if (detail.beginPayment())
                Pages.push(paymentPage, { contract: detail.record, contractId: page.contractId })
        })
    }

    function editPayment(index) {
        const sheet = correctionSheet.createObject(page, { contract: detail.record,
                                                           payment: detail.paymentRecord(index) }) as Popup
        sheet.open()
    }

    // A button of the action card: each form opens modal over the page, made
    // afresh from the record as last loaded.
    function runAction(key: string) {
        if (key === "remind") {
            detail.remind()
            return
        }
        const forms = { quickPay: quickPaySheet, fullClose: fullCloseSheet, extend: extensionDialog,
                        auction: auctionDialog, approval: approvalDialog }
        const form = forms[key] as Component
        if (!form)
            return
        waitingList.ask(key, () => {
            const popup = form.createObject(page, { contract: detail.record, opener: detail }) as T.Popup
            if (popup)
                popup.open()
        })
    }

    function askCancel(index, text) {
        cancelDialog.paymentIndex = index
        cancelDialog.text = text
        cancelDialog.open()
    }

    background: Rectangle { color: App.pageBackground }

    readonly property ContractDetailState detailState: detail

    ContractDetailState {
        id: detail
        objectName: "contractDetailState"
        contractId: page.contractId
        onDeleted: page.closed(true)
        onEditReady: (contract) => Pages.push(editPage, { contract: contract, opener: detail })
    }

    header: PageTitleBar {
        title: "Müqavilə"
        onBack: page.closed(false)
        ContractTitleActions {
            detail: page.detailState
            onDeleteAsked: deleteDialog.open()
        }
    }

    component InfoRow: RowLayout {
        id: infoRow
        property string label
        property string value
        property bool alert: false
        spacing: 8
        Label {
            Layout.preferredWidth: 130
            Layout.alignment: Qt.AlignTop
            text: infoRow.label
            textFormat: Text.PlainText
            color: infoRow.alert ? App.alertRed : App.subtextColor
            font.weight: infoRow.alert ? Font.Bold : Font.Normal
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "rowValue"
            Layout.fillWidth: true
            text: infoRow.value
            textFormat: Text.PlainText
            color: infoRow.alert ? App.alertRed : App.textColor
            font.weight: infoRow.alert ? Font.Bold : Font.Medium
            wrapMode: Text.Wrap
        }
    }

    // Shown from the cache, the line above the page says the figures are as of then.
    PagePhases {
        anchors.fill: parent
        loadState: detail

        Flickable {
            id: scroller
            objectName: "detailBody"
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: body
                x: Math.max(16, (scroller.width - width) / 2)
                y: 16
                width: Math.min(scroller.width - 32, 900)
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "contractNumber"
                        Layout.fillWidth: true
                        text: detail.number
                        textFormat: Text.PlainText
                        font.pixelSize: Type.figure
                        font.weight: Font.Bold
                        color: App.textColor
                        elide: Text.ElideRight
                    }
                    StatusChip {
                        objectName: "statusChip"
                        status: detail.status
                        label: detail.statusText
                        filled: true
                    }
                }

                // What waits in the offline queue for this contract.
                ContractWaitingList {
                    id: waitingList
                    contractId: page.contractId
                    Layout.fillWidth: true
                }

                // The pay button: opens payment acceptance over the window.
                ContractPayButton {
                    detail: page.detailState
                    Layout.fillWidth: true
                    onOpened: page.openPayment()
                }

                AppCard {
                    objectName: "customerCard"
                    Layout.fillWidth: true
                    RowLayout {
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 6
                            Repeater {
                                model: detail.customerRows
                                InfoRow {
                                    required property int index
                                    required property contractInfoRow modelData
                                    objectName: "customerRow_" + index
                                    Layout.fillWidth: true
                                    label: modelData.label
                                    value: modelData.value
                                }
                            }
                        }
                        ContractCustomerPhoto {
                            objectName: "customerPhoto"
                            Layout.alignment: Qt.AlignTop
                            contractId: detail.phase === LoadState.Shown ? page.contractId : undefined
                        }
                    }
                }

                AppCard {
                    objectName: "figuresCard"
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 6
                        Repeater {
                            objectName: "figureRows"
                            model: detail.figureRows
                            InfoRow {
                                required property int index
                                required property contractInfoRow modelData
                                objectName: "figureRow_" + index
                                Layout.fillWidth: true
                                label: modelData.label
                                value: modelData.value
                                alert: modelData.alert
                            }
                        }
                    }
                }

                ContractActionCard {
                    objectName: "actionCard"
                    Layout.fillWidth: true
                    visible: detail.actions.length > 0
                    actions: detail.actions
                    onChosen: (key) => page.runAction(key)
                }

                ContractCaption {
                    objectName: "pledgesCaption"
                    visible: detail.pledges.length > 0
                    text: "Girovlar"
                }
                Repeater {
                    model: detail.pledges
                    ContractPledgeCard { Layout.fillWidth: true }
                }

                ContractCaption {
                    objectName: "scheduleCaption"
                    visible: detail.hasSchedule
                    text: "Ödəniş cədvəli"
                }
                AppCard {
                    objectName: "scheduleCard"
                    visible: detail.hasSchedule
                    Layout.fillWidth: true
                    padding: 8
                    ScheduleTable {
                        rows: detail.hasSchedule ? detail.scheduleRows : []
                    }
                }

                ContractCaption {
                    objectName: "breakdownCaption"
                    visible: detail.hasBreakdown
                    text: "Dəbbə hesablaması"
                }
                AppCard {
                    objectName: "breakdownCard"
                    visible: detail.hasBreakdown
                    Layout.fillWidth: true
                    padding: 12
                    PenaltyBreakdownTable {
                        rateText: detail.breakdownRateText
                        rows: detail.breakdownRows
                        total: detail.breakdownTotal
                    }
                }

                ContractPaymentList {
                    detail: page.detailState
                    Layout.fillWidth: true
                    onEditAsked: (index) => page.editPayment(index)
                    onCancelAsked: (index, text) => page.askCancel(index, text)
                }

                Item { Layout.preferredHeight: 80 }
            }
        }
    }

    Component {
        id: paymentPage
        PaymentAcceptScreen {
            opener: detail
            onClosed: Pages.pop()
            Component.onDestruction: detail.paymentPageClosed()
        }
    }

    Component {
        id: editPage
        ContractEditScreen {
            onClosed: Pages.pop()
        }
    }

    Component { id: quickPaySheet; QuickPaymentSheet { } }
    Component { id: fullCloseSheet; FullCloseSheet { } }
    Component { id: extensionDialog; ExtensionDialog { } }
    Component { id: auctionDialog; AuctionDialog { } }
    Component { id: approvalDialog; ApprovalDialog { } }

    Component {
        id: correctionSheet
        PaymentCorrectionSheet { opener: detail }
    }

    ConfirmDialog {
        id: cancelDialog
        objectName: "cancelDialog"
        property int paymentIndex: -1
        title: "Ödənişi ləğv et?"
        confirmText: "Ləğv et"
        textObjectName: "cancelDialogText"
        cancelObjectName: "cancelNoButton"
        confirmObjectName: "cancelYesButton"
        onConfirmed: detail.cancelPayment(cancelDialog.paymentIndex)
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: "Müqavilə silinsin?"
        text: "Bu müqavilə bütün ödəniş tarixçəsi ilə birlikdə silinəcək. Bu əməliyyat geri qaytarıla bilməz."
        cancelText: "Xeyr"
        confirmColor: App.dangerRed
        titleObjectName: "deleteDialogTitle"
        cancelObjectName: "deleteNoButton"
        confirmObjectName: "deleteYesButton"
        onConfirmed: detail.remove()
    }
}
