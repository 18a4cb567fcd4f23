import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// After a print that did not happen: offers to save the PDF instead. Opened
// by runPopup; answers through `request` once closed: true for "Bəli, yüklə",
// false for "Xeyr" or any other way of closing it.
Dialog {
    id: dialog
    objectName: "printFallbackDialog"
    property QtObject request
    property string text
    property bool answer: false

    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    Overlay.modal: ModalBarrier { }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Çap edilə bilmədi"

    onClosed: if (request) request.finish(answer)

    contentItem: Label {
        objectName: "printFallbackText"
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: App.textColor
    }

    footer: DialogButtonBox {
        Button {
            objectName: "printFallbackNo"
            text: "Xeyr"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "printFallbackYes"
            text: "Bəli, yüklə"
            highlighted: true
            Material.accent: App.brandAmber
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        onAccepted: {
            dialog.answer = true
            dialog.close()
        }
        onRejected: dialog.close()
    }
}
