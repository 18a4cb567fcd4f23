import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "PermissionsScreen"
    title: "Səlahiyyətlər"
}
