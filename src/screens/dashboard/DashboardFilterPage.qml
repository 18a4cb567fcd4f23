import QtQuick
import Varnel

// A filtered contract list as a dashboard tile opens it; a file of its own
// for the same reason as DashboardSearchPage.
ContractFilterScreen {
    onClosed: Pages.pop()
}
