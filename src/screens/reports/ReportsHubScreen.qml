import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "ReportsHubScreen"
    title: "Hesabatlar"
}
