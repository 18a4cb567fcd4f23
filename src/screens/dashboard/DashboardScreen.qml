import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "DashboardScreen"
    title: "Panel"

    // Asks the home frame to show the entry of this label.
    signal navigate(string label)
}
