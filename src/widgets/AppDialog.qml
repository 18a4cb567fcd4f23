import QtQuick
import QtQuick.Controls
import Varnel

// The program's dialog: a modal card over the window (on its overlay) with
// the barrier behind it, `maxWidth` wide at most and `sideMargin` from the
// window's sides when the window is narrower (0: as wide as its content),
// padded 24 all round, closed by Escape or a press outside it. The card is
// the program's own: the style's stands on a raised shadow that the software
// renderer draws as a band under the dialog. It draws no title: a dialog
// lays out its own, in its content or as its header; its `title` is the name
// a screen reader reads it by.
//   AppDialog { objectName: "fooDialog"; contentItem: ColumnLayout { ... } }
// A Dialog, so that header, footer, accept() and reject() are there for
// those that use them. A question before a deletion is a ConfirmDialog.
Dialog {
    id: dialog
    property real maxWidth: 420
    property real sideMargin: 16
    property real cornerRadius: 24

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: maxWidth > 0 ? Math.min(maxWidth, (parent ? parent.width : maxWidth) - 2 * sideMargin) : implicitWidth
    modal: true
    Overlay.modal: ModalBarrier { }
    focus: true
    padding: 24
    topPadding: padding
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    header: null
    footer: null
    readonly property AccessibleName reads: AccessibleName { target: dialog; name: dialog.title }
    background: Rectangle {
        radius: dialog.cornerRadius
        color: App.cardColor
        border.width: App.dark ? 1 : 0
        border.color: App.darkCardBorder
    }
}
