import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// Where a report table would stand when it has no rows.
AppCard {
    id: empty
    property string icon: "inbox"
    property color iconColor: App.tint(App.grey, 0.3)
    property string text

    radius: 18
    ColumnLayout {
        spacing: 10
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            name: empty.icon
            size: 48
            color: empty.iconColor
        }
        Label {
            objectName: "emptyText"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            text: empty.text
            textFormat: Text.PlainText
            color: App.subtextColor
        }
    }
}
