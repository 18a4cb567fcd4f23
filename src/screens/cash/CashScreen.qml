import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "CashScreen"
    title: "Kassa"
}
