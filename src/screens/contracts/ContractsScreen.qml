import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "ContractsScreen"
    title: "Müqavilələr"
}
