import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A tinted notice with an icon in its colour: the forms' warnings and hints.
Rectangle {
    id: notice
    property string text
    property string icon: "info"
    property color tint: App.brandAmber

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: App.tint(tint, 0.1)
    border.width: 1
    border.color: App.tint(tint, 0.3)

    RowLayout {
        id: row
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: notice.icon
            color: notice.tint
            size: 20
        }
        Label {
            objectName: "noticeText"
            Layout.fillWidth: true
            text: notice.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: App.textColor
        }
    }
}
