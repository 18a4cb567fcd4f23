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
                Pages.push(paymentPage, { contractData: detail.contract, contractId: page.contractId })
        })
    }

    function editPayment(index) {
        const sheet = correctionSheet.createObject(page, { paymentIndex: index }) as Popup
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
        const settings = key === "quickPay" ? { detail: detail, context: page } : { detail: detail }
        waitingList.ask(key, () => {
            const popup = form.createObject(page, settings) as T.Popup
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
        onEditReady: (contract) => Pages.push(editPage, { contractData: contract, opener: detail })
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                Accessible.name: "Geri"
                text: "‹"
                font.pixelSize: Type.headlineLarge
                onClicked: page.closed(false)
            }
            Label {
                text: "Müqavilə"
                font.pixelSize: Type.titleLarge
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "editAction"
                Accessible.name: ToolTip.text
                visible: detail.canEdit
                enabled: !detail.busy
                ToolTip.visible: hovered
                ToolTip.text: "Düzəliş"
                contentItem: AppIcon { name: "edit"; size: 22; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: detail.edit()
            }
            ToolButton {
                objectName: "deleteAction"
                Accessible.name: ToolTip.text
                visible: detail.canDelete
                ToolTip.visible: hovered
                ToolTip.text: "Müqaviləni sil"
                contentItem: AppIcon { name: "delete"; color: App.dangerRed; size: 22 }
                onClicked: deleteDialog.open()
            }
            ToolButton {
                objectName: "receiptAction"
                Accessible.name: ToolTip.text
                visible: detail.canPrint
                enabled: !detail.busy
                ToolTip.visible: hovered
                ToolTip.text: "Qəbz çapı"
                contentItem: AppIcon { name: "receipt_long"; size: 22; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: detail.printReceipt(page)
            }
            ToolButton {
                objectName: "documentAction"
                Accessible.name: ToolTip.text
                visible: detail.canPrint
                enabled: !detail.busy
                ToolTip.visible: hovered
                ToolTip.text: "Müqavilə çapı"
                contentItem: Item {
                    implicitWidth: 22
                    implicitHeight: 22
                    AppIcon { anchors.centerIn: parent; name: "print"; size: 22; visible: !detail.busy }
                    // In the tool bar's own text colour, seen on the light bar too.
                    BusyIndicator {
                        objectName: "documentBusy"
                        anchors.centerIn: parent
                        width: 20; height: 20
                        visible: detail.busy
                        running: visible
                        Material.accent: App.appBarForeground
                    }
                }
                onClicked: detail.printContract(page)
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: detail.phase === LoadState.Loading
        running: visible
    }

    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: detail.phase === LoadState.Failed
        text: detail.error
        textFormat: Text.PlainText
        color: App.textColor
    }

    component Caption: Label {
        font.pixelSize: Type.title
        font.weight: Font.Bold
        color: App.textColor
        topPadding: 8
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

    Flickable {
        id: scroller
        objectName: "detailBody"
        anchors.fill: parent
        visible: detail.phase === LoadState.Shown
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

            // Shown from the cache: the figures are as of then.
            CachedAtLine {
                state: detail
                Layout.fillWidth: true
            }

            // What waits in the offline queue for this contract.
            ContractWaitingList {
                id: waitingList
                contractId: page.contractId
                Layout.fillWidth: true
            }

            // The pay button: opens payment acceptance over the window.
            GradientPanel {
                id: payButton
                objectName: "paymentButton"
                visible: detail.paymentsOffered
                Layout.fillWidth: true
                implicitHeight: payRow.implicitHeight + 32
                radius: 20
                from: App.moneyInGreen
                to: App.brightGreen
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    anchors.bottomMargin: -4
                    radius: parent.radius
                    color: App.tint(App.moneyInGreen, 0.22)
                }
                RowLayout {
                    id: payRow
                    x: 20
                    y: 16
                    width: parent.width - 40
                    spacing: 14
                    AppIcon { name: "payments"; color: App.onFilled; size: 28 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: "Ödəniş qəbul et"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.title
                            font.weight: Font.Bold
                            color: App.onFilled
                        }
                        Label {
                            objectName: "paymentButtonText"
                            Layout.fillWidth: true
                            text: detail.payButtonText
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            color: App.onFilled
                            opacity: 0.92
                            elide: Text.ElideRight
                        }
                    }
                    AppIcon { name: "arrow_forward"; color: App.onFilled; size: 22 }
                }
                // Over the whole card: a click, Tab and Space or Return open it.
                PlainButton {
                    objectName: "paymentButtonTap"
                    anchors.fill: parent
                    text: "Ödəniş qəbul et"
                    onClicked: page.openPayment()
                }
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
                                required property var modelData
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
                            required property var modelData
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

            Caption {
                objectName: "pledgesCaption"
                visible: detail.pledges.length > 0
                text: "Girovlar"
            }
            Repeater {
                model: detail.pledges
                AppCard {
                    id: pledgeCard
                    required property int index
                    required property var modelData
                    objectName: "pledgeCard_" + index
                    Layout.fillWidth: true
                    padding: 16
                    ColumnLayout {
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "pledgeTitle"
                                Layout.fillWidth: true
                                text: pledgeCard.modelData.title
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                font.pixelSize: Type.bodyLarge
                                color: App.textColor
                                wrapMode: Text.Wrap
                            }
                            Label {
                                objectName: "pledgeValue"
                                text: pledgeCard.modelData.value
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                color: App.brandAmber
                            }
                        }
                        Label {
                            objectName: "pledgeDetail"
                            Layout.fillWidth: true
                            visible: pledgeCard.modelData.detail !== ""
                            text: pledgeCard.modelData.detail
                            textFormat: Text.PlainText
                            color: App.subtextColor
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            visible: pledgeCard.modelData.hasId
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: App.divider
                        }
                        AttachmentsField {
                            objectName: "pledgeAttachments"
                            visible: pledgeCard.modelData.hasId
                            Layout.fillWidth: true
                            entityType: "pledge"
                            entityId: pledgeCard.modelData.hasId ? pledgeCard.modelData.id : undefined
                            title: "Girov şəkilləri"
                            maxCount: 20
                            compact: true
                            markFirstAsProfile: true
                        }
                    }
                }
            }

            Caption {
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

            Caption {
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

            Caption {
                objectName: "paymentsCaption"
                visible: detail.payments.length > 0
                text: "Ödənişlər"
            }
            Repeater {
                objectName: "paymentRows"
                model: detail.payments
                AppCard {
                    id: paymentRow
                    required property int index
                    required property var modelData
                    objectName: "paymentRow_" + index
                    Layout.fillWidth: true
                    padding: 14
                    RowLayout {
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "paymentType"
                                Layout.fillWidth: true
                                text: paymentRow.modelData.typeLabel
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: App.textColor
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "paymentDate"
                                Layout.fillWidth: true
                                visible: paymentRow.modelData.date !== ""
                                text: paymentRow.modelData.date
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                            // Whole, on the lines it needs (a full close's note
                            // gives its way of closing a line of its own).
                            Label {
                                objectName: "paymentNotes"
                                Layout.fillWidth: true
                                visible: paymentRow.modelData.notes !== ""
                                text: paymentRow.modelData.notes
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                color: App.subtextColor
                                wrapMode: Text.Wrap
                            }
                        }
                        Label {
                            objectName: "paymentAmount"
                            text: paymentRow.modelData.amount
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: App.moneyInGreen
                        }
                        ToolButton {
                            objectName: "paymentReceipt"
                            Accessible.name: ToolTip.text
                            visible: detail.canPrint && paymentRow.modelData.hasId
                            ToolTip.visible: hovered
                            ToolTip.text: "Qəbz çap et"
                            contentItem: AppIcon { name: "print"; color: App.brandAmber; size: 20 }
                            onClicked: detail.printPaymentReceipt(page, paymentRow.index)
                        }
                        ToolButton {
                            objectName: "paymentEdit"
                            Accessible.name: ToolTip.text
                            visible: detail.canEditPayments && paymentRow.modelData.hasId
                            ToolTip.visible: hovered
                            ToolTip.text: "Düzəliş"
                            contentItem: AppIcon { name: "edit"; size: 20 }
                            onClicked: page.editPayment(paymentRow.index)
                        }
                        ToolButton {
                            objectName: "paymentCancel"
                            Accessible.name: ToolTip.text
                            visible: detail.canEditPayments && paymentRow.modelData.hasId
                            ToolTip.visible: hovered
                            ToolTip.text: "Ləğv et"
                            contentItem: AppIcon { name: "delete"; color: App.moneyOutRed; size: 20 }
                            onClicked: page.askCancel(paymentRow.index, paymentRow.modelData.confirmText)
                        }
                    }
                }
            }

            Item { Layout.preferredHeight: 80 }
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
        BottomSheet {
            id: sheet
            objectName: "correctionSheet"
            property int paymentIndex: -1
            onAboutToHide: correction.dismissed()
            onClosed: sheet.destroy()

            ColumnLayout {
                spacing: 10

                PaymentCorrectionForm {
                    id: correction
                    objectName: "correctionForm"
                    detail: page.detailState
                    index: sheet.paymentIndex
                    onSaved: sheet.close()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 24
                    spacing: 10

                    Label {
                        Layout.fillWidth: true
                        text: "Ödəniş düzəlişi"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        objectName: "correctionSubtitle"
                        Layout.fillWidth: true
                        text: correction.subtitle
                        textFormat: Text.PlainText
                        color: App.subtextColor
                        elide: Text.ElideRight
                    }
                    FormField {
                        input.objectName: "correctionAmount"
                        Layout.fillWidth: true
                        icon: "payments"
                        label: "Məbləğ (₼)"
                        numeric: true
                        invalid: correction.refusals["correctionAmount"] !== undefined
                        text: correction.amount
                        onEdited: (typed) => {
                            correction.amount = typed
                            correction.clearRefusal("correctionAmount")
                        }
                    }
                    FormTextArea {
                        input.objectName: "correctionNote"
                        Layout.fillWidth: true
                        icon: "notes"
                        lines: 2
                        label: "Qeyd"
                        text: correction.note
                        onTextChanged: if (text !== correction.note) correction.note = text
                    }
                    Button {
                        objectName: "correctionSave"
                        text: "Yadda saxla"
                        DialogKeys.primary: true
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: 52
                        highlighted: true
                        enabled: !correction.busy
                        Material.background: App.solidButton
                        Material.foreground: App.onFilled
                        onClicked: correction.submit()
                        contentItem: Item {
                            implicitHeight: 24
                            Label {
                                anchors.centerIn: parent
                                visible: !correction.busy
                                text: "Yadda saxla"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.DemiBold
                                color: App.onFilled
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                visible: correction.busy
                                running: visible
                                Material.accent: App.onFilled
                            }
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: cancelDialog
        objectName: "cancelDialog"
        property int paymentIndex: -1
        property string text

        contentItem: ColumnLayout {
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: "Ödənişi ləğv et?"
                textFormat: Text.PlainText
                font.pixelSize: Type.headline
                font.weight: Font.Bold
                color: App.textColor
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "cancelDialogText"
                Layout.fillWidth: true
                text: cancelDialog.text
                textFormat: Text.PlainText
                color: App.textColor
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "cancelNoButton"
                    text: "İmtina"
                    flat: true
                    onClicked: cancelDialog.close()
                }
                Button {
                    objectName: "cancelYesButton"
                    text: "Ləğv et"
                    highlighted: true
                    Material.background: App.moneyOutRed
                    contentItem: Label {
                        text: "Ləğv et"
                        textFormat: Text.PlainText
                        font.weight: Font.DemiBold
                        color: App.onFilled
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        cancelDialog.close()
                        detail.cancelPayment(cancelDialog.paymentIndex)
                    }
                }
            }
        }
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
