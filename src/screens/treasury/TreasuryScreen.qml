import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "TreasuryScreen"
    title: "Maliyyə paneli"
}
