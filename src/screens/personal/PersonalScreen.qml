import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "PersonalScreen"
    title: "Şəxsi hesab"
}
