import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A tappable box with a label, a date (year-month-day) and a calendar icon.
// `outlined` draws it in the look of OutlinedTextField, for the forms made of
// those: the label on the outline, the date in the field's size, grey while
// `empty`. Its frame shows the focus, so no ring is drawn over it.
//   DateBox { label: "Pasport verilmə tarixi"; outlined: true; date: form.issueDateText
//             empty: form.issueDate === ""; onClicked: picker.openAt(form.pickerInitialDate) }
AbstractButton {
    id: box
    property string label
    property string date
    property bool outlined: false
    property bool empty: false
    property string dateObjectName: "dateText"
    readonly property bool drawsOwnFocus: outlined
    text: label

    implicitHeight: 56
    implicitWidth: 150
    padding: 12

    background: outlined ? outline : fill
    contentItem: outlined ? outlinedFace : face

    readonly property Item outline: OutlinedFrame {
        label: box.label
        raised: true
        focused: box.visualFocus
    }
    readonly property Item outlinedFace: RowLayout {
        spacing: 8
        Label {
            objectName: box.dateObjectName
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: box.date
            textFormat: Text.PlainText
            font.pixelSize: Type.title
            color: box.empty ? App.subtextColor : App.textColor
        }
        AppIcon {
            Layout.rightMargin: 2
            name: "calendar_today"
            size: 20
            color: App.subtextColor
        }
    }

    readonly property Item fill: Rectangle {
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

    readonly property Item face: RowLayout {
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
                objectName: box.dateObjectName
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
