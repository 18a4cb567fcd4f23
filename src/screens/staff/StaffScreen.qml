import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "StaffScreen"
    title: "İşçilər"
}
