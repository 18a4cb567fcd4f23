import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The question before a deletion: its title, what it does, a button that
// keeps everything as it is and the filled one that goes ahead (in
// `confirmColor`, a colour of the palette). The dialog closes, then sends
// `confirmed()`; the screen does the rest. Enter presses only the button
// that has the focus: nothing is deleted by a key pressed without looking.
//   ConfirmDialog {
//       id: deleteDialog
//       title: "Xərci sil"
//       text: "..."
//       onConfirmed: book.remove(id)
//   }
// The parts keep the object names the screens' tests look for: by default
// deleteTitle, deleteQuestion, deleteCancel and deleteConfirm.
AppDialog {
    id: dialog
    property string text
    property string cancelText: "İmtina"
    property string confirmText: "Sil"
    property color confirmColor: App.moneyOutRed
    // The text of the button in the style's highlighted text colour (dark
    // on a light fill) instead of white.
    property bool confirmHighlighted: false
    property bool confirmEnabled: true
    property string titleObjectName: "deleteTitle"
    property string textObjectName: "deleteQuestion"
    property string cancelObjectName: "deleteCancel"
    property string confirmObjectName: "deleteConfirm"
    signal confirmed()

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            objectName: dialog.titleObjectName
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.headline
            font.weight: Font.Bold
            color: App.textColor
        }
        Label {
            objectName: dialog.textObjectName
            Layout.fillWidth: true
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: App.textColor
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: dialog.cancelObjectName
                text: dialog.cancelText
                flat: true
                onClicked: dialog.close()
            }
            // Filled with white text (a highlighted button takes the text
            // colour of the style's primary colour).
            Button {
                objectName: dialog.confirmObjectName
                text: dialog.confirmText
                highlighted: dialog.confirmHighlighted
                enabled: dialog.confirmEnabled
                Material.background: dialog.confirmColor
                Material.foreground: App.onFilled
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
