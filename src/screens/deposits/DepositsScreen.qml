import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "DepositsScreen"
    title: "Depozit"
}
