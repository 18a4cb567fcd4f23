import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "CalculatorScreen"
    title: "Kredit kalkulyatoru"
}
