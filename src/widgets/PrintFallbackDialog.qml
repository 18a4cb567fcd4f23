import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// After a print that did not happen: offers to save the PDF instead. Opened
// by runPopup; answers through `request` once closed: true for "Bəli, yüklə",
// false for "Xeyr" or any other way of closing it.
AppDialog {
    id: dialog
    objectName: "printFallbackDialog"
    property PendingResult request
    property string text
    property bool answer: false

    maxWidth: 440
    sideMargin: 24
    title: "Çap edilə bilmədi"

    onClosed: if (request) request.finish(answer)

    topPadding: 12

    header: Label {
        objectName: "printFallbackTitle"
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        font.pixelSize: Type.headline
        font.weight: Font.Bold
        color: App.textColor
    }

    contentItem: Label {
        objectName: "printFallbackText"
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Type.body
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
