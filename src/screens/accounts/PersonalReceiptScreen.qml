import QtQuick
import Varnel

// "Şəxsi hesab sənədi": one operation of a personal advance account.
AccountReceiptPage {
    id: receipt
    objectName: "PersonalReceiptScreen"
    property var customerId
    property string customerName
    property real balance
    property real interest
    // The accounts screen: its toast follows a save that closes.
    property LoadState listState
    heading: "Şəxsi hesab sənədi"
    personal: true
    form: PersonalReceiptState {
        objectName: "receiptForm"
        customerId: receipt.customerId
        customerName: receipt.customerName
        balance: receipt.balance
        interest: receipt.interest
        opener: receipt.listState
    }
}
