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
    // Shown by start-up once its steps are done.
    visible: false

    // A full page (the contract, a form) covers the home frame and its sync
    // banner: it has the same banner above its own header.
    SyncBanner {
        id: pageBanner
        objectName: "pageSyncBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        wanted: stack.depth > 1
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: pageBanner.bottom
        anchors.bottom: parent.bottom
        Component.onCompleted: {
            if (Api.signedIn)
                window.showHome()
            else
                window.showLogin()
        }
    }

    // The two pages are loaded when first needed, so that the first frame
    // does not wait for the types of the other one.
    function showLogin() {
        const page = stack.replace(null, "qrc:/qt/qml/Varnel/screens/login/LoginScreen.qml")
        page.signedIn.connect(window.showHome)
    }

    function showHome() {
        const page = stack.replace(null, "qrc:/qt/qml/Varnel/screens/home/HomeScreen.qml")
        page.loggedOut.connect(window.showLogin)
        page.newContractRequested.connect(window.showNewContract)
    }

    function showNewContract() {
        const page = stack.push("qrc:/qt/qml/Varnel/screens/contracts/ContractCreateScreen.qml")
        page.closed.connect(() => stack.pop())
    }

    Connections {
        target: Pages
        function onPushRequested(component, properties) { stack.push(component, properties) }
        function onPopRequested() { stack.pop() }
    }

    // Start-up went on without something (the local database): say so. Made
    // only then, so that a start without a problem does not wait for it.
    Loader {
        id: problem
        active: Startup.problem.length > 0
        onActiveChanged: refresh()
        Component.onCompleted: refresh()
        function refresh() {
            if (active)
                setSource("StartupProblemDialog.qml", { appWindow: window })
            else
                source = ""
        }
    }
}
