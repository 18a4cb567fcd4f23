import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Hərraca çıxar": the sale amount and note.
LifecycleDialog {
    id: dialog
    objectName: "auctionDialog"
    // The contract as its page loaded it, and the page.
    property pageRecord contract
    property LoadState opener
    title: "Hərraca çıxar"
    confirmText: "Təsdiq"
    confirmColor: App.blue
    form: auction
    onConfirmed: auction.submit()

    AuctionForm {
        id: auction
        contract: dialog.contract
        opener: dialog.opener
    }
    Label {
        Layout.fillWidth: true
        text: "Geri alınmayan girov hərraca çıxarılır və müqavilə bağlanır."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: App.subtextColor
    }
    FormField {
        objectName: "auctionSale"
        Layout.fillWidth: true
        label: "Satış məbləği (₼, ixtiyari)"
        numeric: true
        text: auction.saleAmount
        onEdited: (t) => auction.saleAmount = t
    }
    FormField {
        objectName: "auctionNotes"
        Layout.fillWidth: true
        label: "Qeyd"
        text: auction.notes
        onEdited: (t) => auction.notes = t
    }
}
