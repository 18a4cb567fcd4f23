import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "RemindersScreen"
    title: "Xatırlatmalar"
}
