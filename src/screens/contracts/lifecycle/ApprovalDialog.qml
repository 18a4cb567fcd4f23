import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Müdriyyətə göndər": a note to management about the contract.
LifecycleDialog {
    id: dialog
    objectName: "approvalDialog"
    // The contract as its page loaded it, and the page.
    property pageRecord contract
    property LoadState opener
    title: "Müdriyyətə göndər"
    confirmText: "Göndər"
    confirmColor: App.deepPurple
    form: approval
    onConfirmed: approval.submit()

    ApprovalForm {
        id: approval
        contract: dialog.contract
        opener: dialog.opener
    }
    Label {
        objectName: "approvalSummary"
        Layout.fillWidth: true
        text: approval.summary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: App.subtextColor
    }
    FormTextArea {
        input.objectName: "approvalNote"
        Layout.fillWidth: true
        lines: 3
        label: "Qeyd (müdriyyətə mesaj)"
        text: approval.note
        onTextChanged: if (text !== approval.note) approval.note = text
    }
}
