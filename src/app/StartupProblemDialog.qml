import QtQuick
import QtQuick.Controls
import Varnel

// What start-up went on without (the local database, refused settings of the
// installation), said once the window is up. A file of its own, made only
// when there is something to say, so that a start without a problem does not
// load the dialog's types.
Dialog {
    id: problemDialog
    objectName: "startupProblem"
    // The root window: its width bounds the dialog's (the overlay's would make
    // a binding loop with the wrapped text).
    required property ApplicationWindow appWindow

    anchors.centerIn: Overlay.overlay
    width: Math.min(480, appWindow.width - 48)
    modal: true
    title: "Diqqət"
    standardButtons: Dialog.Ok
    // The update dialog waits until this one is closed.
    onClosed: Startup.problemClosed()
    Label {
        width: parent.width
        text: Startup.problem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    // After the window is complete, so that the dialog has somewhere to show.
    Timer {
        interval: 0
        running: true
        onTriggered: problemDialog.open()
    }
}
