pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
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

    background: Rectangle { color: App.pageBackground }

    ContractDetailState {
        id: detail
        objectName: "contractDetailState"
        contractId: page.contractId
        onDeleted: page.closed(true)
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "‹"
                font.pixelSize: 22
                onClicked: page.closed(false)
            }
            Label {
                text: "Müqavilə"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            // EDIT SLOT: the edit action ("Düzəliş") comes with the edit screen.
            Item { objectName: "editActionSlot"; visible: false }
            ToolButton {
                objectName: "deleteAction"
                visible: detail.canDelete
                ToolTip.visible: hovered
                ToolTip.text: "Müqaviləni sil"
                contentItem: AppIcon { name: "delete"; color: App.dangerRed; size: 22 }
                onClicked: deleteDialog.open()
            }
            ToolButton {
                objectName: "receiptAction"
                visible: detail.canPrint
                enabled: !detail.busy
                ToolTip.visible: hovered
                ToolTip.text: "Qəbz çapı"
                contentItem: AppIcon { name: "receipt_long"; size: 22; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: detail.printReceipt(page)
            }
            ToolButton {
                objectName: "documentAction"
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
        font.pixelSize: 16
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
                    font.pixelSize: 24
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

            // PAYMENT BUTTON SLOT: shown when detail.paymentsOffered, with its issue.
            Item { objectName: "paymentButtonSlot"; visible: false; Layout.preferredHeight: 0 }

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

            // ACTION CARD SLOT: the lifecycle actions, with their issue.
            Item { objectName: "actionCardSlot"; visible: false; Layout.preferredHeight: 0 }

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
                                font.pixelSize: 15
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
            // PAYMENT ROWS SLOT: one payment row per element of detail.payments, with its issue.
            Item { objectName: "paymentRowsSlot"; visible: false; Layout.preferredHeight: 0 }

            Item { Layout.preferredHeight: 80 }
        }
    }

    Popup {
        id: deleteDialog
        objectName: "deleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, (parent ? parent.width : 420) - 32)
        modal: true
        Overlay.modal: ModalBarrier { }
        focus: true
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 24; color: App.cardColor }

        contentItem: ColumnLayout {
            spacing: 16
            Label {
                objectName: "deleteDialogTitle"
                Layout.fillWidth: true
                text: "Müqavilə silinsin?"
                font.pixelSize: 20
                font.weight: Font.Bold
                color: App.textColor
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: "Bu müqavilə bütün ödəniş tarixçəsi ilə birlikdə silinəcək. Bu əməliyyat geri qaytarıla bilməz."
                color: App.textColor
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "deleteNoButton"
                    text: "Xeyr"
                    flat: true
                    onClicked: deleteDialog.close()
                }
                // Filled red with white text (a highlighted button would take
                // the text colour of the style's primary colour).
                Button {
                    objectName: "deleteYesButton"
                    text: "Sil"
                    Material.background: App.dangerRed
                    Material.foreground: App.onColor
                    onClicked: {
                        deleteDialog.close()
                        detail.remove()
                    }
                }
            }
        }
    }
}
