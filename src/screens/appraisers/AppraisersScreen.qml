import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "AppraisersScreen"
    title: "Zərgərlər"
}
