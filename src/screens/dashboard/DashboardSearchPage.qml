import QtQuick
import Varnel

// The global search as the dashboard's search field opens it. A file of its
// own, so that the dashboard does not load the search's pages before they
// are first asked for.
GlobalSearchScreen {
    onClosed: Pages.pop()
}
