import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// What the date pickers show while open: the help text and the chosen date
// (or range) as a headline, the month, and the two buttons. The pickers make
// it only while they are open, so that the many pickers of a frame's pages
// cost nothing while closed.
ColumnLayout {
    id: body
    required property DatePickerState dates
    required property string helpText
    required property string cancelText
    required property string confirmText
    // The object names of the headline and the buttons, which the single and
    // the range picker name apart.
    required property string namePrefix
    property int headlineSize: Type.display
    signal cancelled()
    signal confirmed()

    spacing: 0

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.topMargin: 16
        Layout.bottomMargin: 12
        spacing: 8
        Label {
            text: body.helpText
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            font.weight: Font.Medium
            color: App.subtextColor
        }
        Label {
            objectName: body.namePrefix + "Headline"
            text: body.dates.headline
            textFormat: Text.PlainText
            font.pixelSize: body.headlineSize
            color: App.textColor
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: App.scheme.outlineVariant
    }

    CalendarMonth {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        dates: body.dates
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 12
        spacing: 4
        Item { Layout.fillWidth: true }
        Button {
            objectName: body.namePrefix + "Cancel"
            flat: true
            text: body.cancelText
            Material.foreground: App.scheme.primary
            onClicked: body.cancelled()
        }
        Button {
            objectName: body.namePrefix + "Confirm"
            flat: true
            text: body.confirmText
            enabled: body.dates.complete
            Material.foreground: App.scheme.primary
            onClicked: body.confirmed()
        }
    }
}
