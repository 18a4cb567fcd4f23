import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "CustomersScreen"
    title: "Müştərilər"
}
