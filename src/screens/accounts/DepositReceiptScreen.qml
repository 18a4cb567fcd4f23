import QtQuick
import Varnel

// "Depozit sənədi": one deposit operation, for the customer its opener
// names or for a picked one.
AccountReceiptPage {
    id: receipt
    objectName: "DepositReceiptScreen"
    property var customerId
    property string customerName
    property real balance
    property real interest
    // The accounts screen: its toast follows a save that closes.
    property LoadState listState
    heading: "Depozit sənədi"
    form: DepositReceiptState {
        objectName: "receiptForm"
        customerId: receipt.customerId
        customerName: receipt.customerName
        balance: receipt.balance
        interest: receipt.interest
        opener: receipt.listState
    }
}
