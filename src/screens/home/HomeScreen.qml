pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel

// The page a signed-in user works in: the shell around the pages of every
// entry, all kept alive; pages tied to the branch are made anew when it changes.
// Each entry names its page; the chosen page is made with the frame, the others
// in the background after its first frame, one after another.
FocusScope {
    id: home
    objectName: "HomeScreen"
    signal loggedOut()
    signal newContractRequested()

    HomeState {
        id: frame
        onLoggedOut: home.loggedOut()
        onNewContractRequested: home.newContractRequested()
        // The page's slot, so that the first Tab goes into the page.
        onPageFocusWanted: slots.itemAt(frame.currentIndex)?.forceActiveFocus()
    }

    Component.onCompleted: {
        frame.start()
        frame.makePagesAfterFirstFrame()
        home.forceActiveFocus()
    }

    // Ctrl+1..9, Ctrl+N and Esc while the focus lies inside the frame.
    Keys.onPressed: (event) => { event.accepted = frame.handleKey(event.key, event.modifiers) }

    AppShell {
        id: shell
        anchors.fill: parent
        selectedIndex: frame.currentIndex
        items: frame.entries
        title: frame.title
        subtitle: frame.subtitle
        userName: frame.userName
        initial: frame.initial
        selectorHome: frame.branchSelectorShown ? frame : null
        onSelect: (position) => frame.select(position)
        onLogout: frame.logout()

        StackLayout {
            anchors.fill: parent
            currentIndex: frame.currentIndex
            Repeater {
                id: slots
                model: frame.entries
                delegate: Loader {
                    id: slot
                    required property int index
                    required property url pageUrl
                    required property string identity
                    required property bool made
                    active: made
                    // The chosen page at once, the others without holding up a frame.
                    asynchronous: index !== frame.currentIndex
                    source: pageUrl
                    onStatusChanged: {
                        if (status === Loader.Ready || status === Loader.Error)
                            frame.pageReady(index)
                    }
                    // A page tied to the branch is made anew when the branch changes.
                    onIdentityChanged: {
                        active = false
                        active = Qt.binding(() => slot.made)
                    }
                    // The dashboard asks for an entry by its label.
                    Connections {
                        target: slot.item
                        ignoreUnknownSignals: true
                        function onNavigate(label) { frame.navByLabel(label) }
                    }
                }
            }
        }
    }
}
