pragma ComponentBehavior: Bound
import QtQuick
import Varnel

// The home page. The state loads at once; the page's blocks are built in the
// background after the first frame that shows the page, so that neither holds
// up that frame, and are shown once the load has arrived.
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
        onOpenSearch: (text) => {
            if (!page.searchPage)
                page.searchPage = Qt.createComponent(Qt.resolvedUrl("DashboardSearchPage.qml"))
            Pages.push(page.searchPage, { initialQuery: text })
        }
        onOpenFilter: (filterKey, title, count) => {
            if (!page.filterPage)
                page.filterPage = Qt.createComponent(Qt.resolvedUrl("DashboardFilterPage.qml"))
            Pages.push(page.filterPage, { filterKey: filterKey, title: title, openerCount: count })
        }
    }

    // The pages the dashboard opens, loaded when first asked for rather than
    // with the dashboard, whose first frame does not need them.
    property Component searchPage: null
    property Component filterPage: null

    // A failed load shows its error; pulling it down (by a drag, the wheel
    // or the touchpad) loads again.
    PagePhases {
        anchors.fill: parent
        loadState: dash
        loadingShown: phase === LoadState.Loading || (phase === LoadState.Shown && content.status !== Loader.Ready)
        contentShown: phase === LoadState.Shown && content.status === Loader.Ready
        failurePulls: true

        Loader {
            id: content
            objectName: "dashboardContent"
            anchors.fill: parent
            asynchronous: true
        }
    }

    // Built after the first frame that shows the page: that frame shows the
    // loading state, and building the blocks would only hold it up.
    FirstFrame {
        item: page
        onShown: content.setSource(Qt.resolvedUrl("DashboardContent.qml"), { dash: dash })
    }
}
