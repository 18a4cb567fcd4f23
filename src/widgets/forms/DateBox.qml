import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A tappable box with a label, a date (year-month-day) and a calendar icon.
AbstractButton {
    id: box
    property string label
    property string date
    text: label

    implicitHeight: 56
    implicitWidth: 150
    padding: 12

    background: Rectangle {
        radius: 10
        color: App.formFill
        border.width: box.visualFocus ? 1.5 : 1
        border.color: box.visualFocus ? App.brandAmber : App.formBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: App.textColor
            opacity: box.down ? 0.08 : box.hovered ? 0.03 : 0
        }
    }

    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: box.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.tiny
                color: App.subtextColor
            }
            Label {
                objectName: "dateText"
                Layout.fillWidth: true
                text: box.date
                textFormat: Text.PlainText
                font.pixelSize: Type.body
                color: App.textColor
            }
        }
        AppIcon {
            name: "calendar_today"
            size: 20
            color: App.brandAmber
        }
    }
}
