import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "BranchesScreen"
    title: "Filiallar"
}
