import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "SettingsScreen"
    title: "Tənzimləmələr"
}
