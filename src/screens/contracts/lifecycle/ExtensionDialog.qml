import QtQuick
import QtQuick.Layouts
import Varnel

// "Müqaviləni uzat": months, fee and note.
LifecycleDialog {
    id: dialog
    objectName: "extensionDialog"
    // The contract as its page loaded it, and the page.
    property pageRecord contract
    property LoadState opener
    title: "Müqaviləni uzat"
    confirmText: "Uzat"
    confirmColor: App.brandAmber
    form: extension
    onConfirmed: extension.submit()

    ExtensionForm {
        id: extension
        contract: dialog.contract
        opener: dialog.opener
    }
    FormField {
        objectName: "extendMonths"
        Layout.fillWidth: true
        label: "Neçə ay"
        numeric: true
        text: extension.months
        onEdited: (t) => extension.months = t
    }
    FormField {
        objectName: "extendFee"
        Layout.fillWidth: true
        label: "Uzatma haqqı (₼, ixtiyari)"
        numeric: true
        text: extension.fee
        onEdited: (t) => extension.fee = t
    }
    FormField {
        objectName: "extendNotes"
        Layout.fillWidth: true
        label: "Qeyd"
        text: extension.notes
        onEdited: (t) => extension.notes = t
    }
}
