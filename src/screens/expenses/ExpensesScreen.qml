import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "ExpensesScreen"
    title: "Xərclər"
}
