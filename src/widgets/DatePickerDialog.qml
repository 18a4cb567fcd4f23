import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The date picker: a modal dialog with one month at a time, Azerbaijani
// month and day names, and the first and last allowed dates. Dates are ISO
// texts (2024-03-05).
//   DatePickerDialog { id: picker; firstDate: "2019-01-01"; lastDate: "2034-01-01"
//                      onPicked: (date) => state.setStartDate(date) }
//   picker.openAt(state.startDate)
Popup {
    id: picker
    objectName: "datePicker"
    property string firstDate
    property string lastDate
    // The day marked as today; empty for the computer's date.
    property string today
    property string helpText: "Tarix seçin"
    property string cancelText: "Ləğv edin"
    property string confirmText: "OK"
    signal picked(string date)

    function openAt(initialDate) {
        calendar.choosingYear = false
        pickerState.begin(initialDate || "")
        open()
    }

    DatePickerState {
        id: pickerState
        firstDate: picker.firstDate
        lastDate: picker.lastDate
        today: picker.today
    }
    readonly property DatePickerState dates: pickerState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    Overlay.modal: ModalBarrier { }
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 28
        color: App.cardColor
        border.width: App.dark ? 1 : 0
        border.color: App.darkCardBorder
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: body
    readonly property Item body: ColumnLayout {
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            spacing: 8
            Label {
                text: picker.helpText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: App.subtextColor
            }
            Label {
                objectName: "datePickerHeadline"
                text: pickerState.headline
                textFormat: Text.PlainText
                font.pixelSize: 28
                color: App.textColor
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: App.scheme.outlineVariant
        }

        CalendarMonth {
            id: calendar
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            dates: pickerState
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 4
            Item { Layout.fillWidth: true }
            Button {
                objectName: "datePickerCancel"
                flat: true
                text: picker.cancelText
                Material.foreground: App.scheme.primary
                onClicked: picker.close()
            }
            Button {
                objectName: "datePickerConfirm"
                flat: true
                text: picker.confirmText
                enabled: pickerState.complete
                Material.foreground: App.scheme.primary
                onClicked: {
                    const date = pickerState.selectedDate
                    picker.close()
                    picker.picked(date)
                }
            }
        }
    }
}
