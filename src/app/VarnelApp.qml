import QtQuick
import QtQuick.Controls
import Varnel

// The root window: the sign-in screen without a session, the home frame with
// one; sign-in and sign-out replace one by the other.
AppWindow {
    id: window
    objectName: "VarnelApp"
    title: "Varnel Rorozuv"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: Api.signedIn ? homeComponent : loginComponent
    }

    Component {
        id: loginComponent
        LoginScreen {
            onSignedIn: stack.replace(null, homeComponent)
        }
    }

    Component {
        id: homeComponent
        HomeScreen {
            onLoggedOut: stack.replace(null, loginComponent)
            onNewContractRequested: stack.push(newContractComponent)
        }
    }

    Component {
        id: newContractComponent
        ContractCreateScreen {
            onClosed: stack.pop()
        }
    }

    // After the window is complete, so that the dialog has somewhere to show.
    Timer {
        interval: 0
        running: Startup.problem.length > 0
        onTriggered: problemDialog.open()
    }

    Connections {
        target: Pages
        function onPushRequested(component, properties) { stack.push(component, properties) }
        function onPopRequested() { stack.pop() }
    }

    // Start-up went on without something (the local database): say so.
    Dialog {
        id: problemDialog
        objectName: "startupProblem"
        anchors.centerIn: parent
        width: Math.min(480, window.width - 48)
        modal: true
        title: "Diqqət"
        standardButtons: Dialog.Ok
        Label {
            width: parent.width
            text: Startup.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
}
