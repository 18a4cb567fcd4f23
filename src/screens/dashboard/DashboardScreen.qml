pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel

// The home page. The state loads at once; the page's blocks are built in the
// background meanwhile, so that neither holds up the frame's first picture,
// and are shown once the load has arrived.
Item {
    id: page
    objectName: "DashboardScreen"
    property string title: "Panel"

    // Asks the home frame to show the entry of this label.
    signal navigate(string label)

    DashboardState {
        id: dash
        objectName: "dashboardState"
        onNavigate: (label) => page.navigate(label)
        onOpenSearch: (text) => Pages.push(searchPage, { initialQuery: text })
        onOpenFilter: (filterKey, title) => Pages.push(filterPage, { filterKey: filterKey, title: title })
    }

    Component {
        id: searchPage
        GlobalSearchScreen { onClosed: Pages.pop() }
    }
    Component {
        id: filterPage
        ContractFilterScreen { onClosed: Pages.pop() }
    }

    Loader {
        id: content
        objectName: "dashboardContent"
        anchors.fill: parent
        asynchronous: true
        visible: dash.phase === LoadState.Shown && status === Loader.Ready
        Component.onCompleted: setSource(Qt.resolvedUrl("DashboardContent.qml"), { dash: dash })
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: visible
        visible: dash.phase === LoadState.Loading
                 || (dash.phase === LoadState.Shown && content.status !== Loader.Ready)
    }

    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: dash.phase === LoadState.Failed
        text: dash.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: App.textColor
    }
}
