import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Aylıq ödəniş qəbulu": the quick monthly payment of the contract page.
BottomSheet {
    id: sheet
    objectName: "quickPaymentSheet"
    // The contract as its page loaded it, and the page (its toast follows
    // the payment, and the receipt's sheet opens over it).
    property pageRecord contract
    property LoadState opener

    onAboutToHide: form.dismissed()
    onClosed: sheet.destroy()

    ColumnLayout {
        spacing: 12

        PaymentAcceptState {
            id: form
            objectName: "quickPaymentForm"
            quick: true
            contract: sheet.contract
            opener: sheet.opener
            onCloseRequested: sheet.close()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            spacing: 12

            RowLayout {
                spacing: 12
                AppIcon { name: "payments"; color: App.brandAmber; size: 28 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: "Aylıq ödəniş qəbulu"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        Layout.fillWidth: true
                        text: form.subtitle
                        textFormat: Text.PlainText
                        color: App.subtextColor
                        elide: Text.ElideRight
                    }
                }
            }
            Notice {
                objectName: "scheduleNotice"
                Layout.fillWidth: true
                text: form.scheduleNotice
            }
            Notice {
                objectName: "lateNotice"
                Layout.fillWidth: true
                visible: form.lateNotice !== ""
                text: form.lateNotice
                icon: "warning"
                tint: App.dangerRed
            }
            FormField {
                objectName: "quickAmount"
                Layout.fillWidth: true
                label: "Nəğd məbləğ ₼"
                numeric: true
                fontSize: Type.headlineLarge
                fontWeight: Font.Bold
                invalid: form.refusals["quickAmount"] !== undefined
                text: form.amount
                onEdited: (t) => form.amount = t
            }
            FormCombo {
                objectName: "quickType"
                Layout.fillWidth: true
                label: "Ödəniş növü"
                model: form.types
                currentIndex: form.typeIndex
                onActivated: (i) => form.typeIndex = i
            }
            SendingButton {
                objectName: "quickSubmit"
                Layout.fillWidth: true
                label: "Qəbul et"
                fill: App.moneyInGreen
                busy: form.busy
                onClicked: form.submit()
            }
        }
    }
}
