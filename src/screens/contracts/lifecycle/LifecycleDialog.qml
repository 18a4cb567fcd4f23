import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A small dialog of the contract page that sends: its title, its fields
// (the children), "İmtina" and the main button. `form` is its SendState;
// while it is busy both buttons are disabled. Dismissed by a tap outside it
// at any time; destroyed when closed.
AppDialog {
    id: dialog
    property string confirmText
    property color confirmColor: App.brandAmber
    property SendState form
    default property alias fields: fieldColumn.data
    signal confirmed()

    maxWidth: 440

    onAboutToHide: if (form) form.dismissed()
    onClosed: dialog.destroy()

    Connections {
        target: dialog.form
        function onCloseRequested() { dialog.close() }
    }

    // A property of its own handed over as the content item, so that its
    // parts can be named.
    contentItem: body
    readonly property Item body: ColumnLayout {
        spacing: 14
        Label {
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            font.pixelSize: Type.headline
            font.weight: Font.Bold
            color: App.textColor
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            id: fieldColumn
            Layout.fillWidth: true
            spacing: 10
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "dialogCancel"
                text: "İmtina"
                flat: true
                enabled: !(dialog.form && dialog.form.busy)
                onClicked: dialog.close()
            }
            SendingButton {
                objectName: "dialogConfirm"
                label: dialog.confirmText
                fill: dialog.confirmColor
                busy: dialog.form ? dialog.form.busy : false
                onClicked: dialog.confirmed()
            }
        }
    }
}
