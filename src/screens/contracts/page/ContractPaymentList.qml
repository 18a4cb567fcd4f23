pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The payments of the contract page under their caption: each with its
// type, date, notes and amount, and its buttons for the receipt, a
// correction and the cancellation, which the page asks for.
ColumnLayout {
    id: list
    property ContractDetailState detail
    signal editAsked(int index)
    signal cancelAsked(int index, string text)

    visible: detail.payments.length > 0
    spacing: 12

    ContractCaption {
        objectName: "paymentsCaption"
        text: "Ödənişlər"
    }
    Repeater {
        objectName: "paymentRows"
        model: list.detail.payments
        AppCard {
            id: paymentRow
            required property int index
            required property contractPaymentRow modelData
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
                    visible: list.detail.canPrint && paymentRow.modelData.hasId
                    ToolTip.visible: hovered
                    ToolTip.text: "Qəbz çap et"
                    contentItem: AppIcon { name: "print"; color: App.brandAmber; size: 20 }
                    onClicked: list.detail.printPaymentReceipt(paymentRow.index)
                }
                ToolButton {
                    objectName: "paymentEdit"
                    Accessible.name: ToolTip.text
                    visible: list.detail.canEditPayments && paymentRow.modelData.hasId
                    ToolTip.visible: hovered
                    ToolTip.text: "Düzəliş"
                    contentItem: AppIcon { name: "edit"; size: 20 }
                    onClicked: list.editAsked(paymentRow.index)
                }
                ToolButton {
                    objectName: "paymentCancel"
                    Accessible.name: ToolTip.text
                    visible: list.detail.canEditPayments && paymentRow.modelData.hasId
                    ToolTip.visible: hovered
                    ToolTip.text: "Ləğv et"
                    contentItem: AppIcon { name: "delete"; color: App.moneyOutRed; size: 20 }
                    onClicked: list.cancelAsked(paymentRow.index, paymentRow.modelData.confirmText)
                }
            }
        }
    }
}
