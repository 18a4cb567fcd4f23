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
    property PendingResult request
    property string text
    property bool answer: false

    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    Overlay.modal: ModalBarrier { }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Çap edilə bilmədi"

    onClosed: if (request) request.finish(answer)

    padding: 24
    topPadding: 12
    background: Rectangle {
        radius: 24
        color: App.cardColor
        border.width: App.dark ? 1 : 0
        border.color: App.darkCardBorder
    }

    header: Label {
        objectName: "printFallbackTitle"
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        font.pixelSize: 20
        font.weight: Font.Bold
        color: App.textColor
    }

    contentItem: Label {
        objectName: "printFallbackText"
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: App.textColor
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            spacing: 8
            Button {
                objectName: "printFallbackNo"
                text: "Xeyr"
                flat: true
                onClicked: dialog.close()
            }
            Button {
                objectName: "printFallbackYes"
                text: "Bəli, yüklə"
                highlighted: true
                Material.accent: App.brandAmber
                onClicked: {
                    dialog.answer = true
                    dialog.close()
                }
            }
        }
    }
}
