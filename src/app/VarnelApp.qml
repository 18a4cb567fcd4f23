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
            // A full page takes the keys, so that they reach it rather than
            // the frame under it (a form on its first field); the page under
            // it gets them back where they were when it goes.
            Pages.follow(stack)
            if (Api.signedIn)
                window.showHome()
            else
                window.showLogin()
        }
        // Escape, Alt+Left and Back on a full page do what its back arrow does.
        Keys.onPressed: (event) => {
            if (depth > 1 && !busy && Pages.isBackKey(event.key, event.modifiers))
                event.accepted = Pages.back(currentItem)
        }
    }

    // Pages are named by their type and found by the screen registry. The two
    // first pages are loaded when first needed, so that the first frame does
    // not wait for the types of the other one.
    function showLogin() {
        if (!homeShown && stack.depth > 0)
            return // already shown
        homeShown = false
        const page = stack.replace(null, Screens.source("LoginScreen"))
        if (page)
            page.signedIn.connect(window.showHome)
    }

    // The home frame is shown: a sign-out from anywhere (the sync banner's
    // "Yenidən daxil ol" among them) leads to the sign-in screen.
    property bool homeShown: false
    Connections {
        target: Api
        function onRevisionChanged() {
            if (window.homeShown && !Api.signedIn)
                window.showLogin()
        }
    }

    function showHome() {
        homeShown = true
        const page = stack.replace(null, Screens.source("HomeScreen"))
        if (page) {
            page.loggedOut.connect(window.showLogin)
            page.newContractRequested.connect(window.showNewContract)
        }
    }

    // A page over the current one. One that cannot be made is not pushed, so
    // the stack stays as it was and its pages still close.
    function pushPage(component, properties) {
        if (!component || component.status !== Component.Ready) {
            console.warn("The page cannot be opened:", component ? component.errorString() : "no component")
            return null
        }
        return stack.push(component, properties || {})
    }

    property Component newContractPage: null
    function showNewContract() {
        if (!newContractPage)
            newContractPage = Qt.createComponent(Screens.source("ContractCreateScreen"))
        const page = window.pushPage(newContractPage)
        if (page)
            page.closed.connect(() => stack.pop())
    }

    Connections {
        target: Pages
        function onPushRequested(component, properties) { window.pushPage(component, properties) }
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
