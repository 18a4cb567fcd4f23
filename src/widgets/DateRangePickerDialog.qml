import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The date-range picker: the first tap chooses the first day, the second the
// last; Azerbaijani month and day names; the first and last allowed dates.
// Dates are ISO texts (2024-03-05).
//   DateRangePickerDialog { id: range; firstDate: "2020-01-01"; lastDate: "2030-12-31"
//                           onPicked: (from, to) => state.setPeriod(from, to) }
//   range.openAt(state.from, state.to)
Popup {
    id: picker
    objectName: "dateRangePicker"
    property string firstDate
    property string lastDate
    // The day marked as today; empty for the computer's date.
    property string today
    property string helpText: "Aralıq seçin"
    property string cancelText: "Ləğv edin"
    property string confirmText: "Yadda saxlayın"
    signal picked(string start, string end)

    function openAt(start, end) {
        calendar.choosingYear = false
        pickerState.begin(start || "", end || "")
        open()
    }

    DatePickerState {
        id: pickerState
        range: true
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
                objectName: "dateRangeHeadline"
                text: pickerState.headline
                textFormat: Text.PlainText
                font.pixelSize: 22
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
                objectName: "dateRangeCancel"
                flat: true
                text: picker.cancelText
                Material.foreground: App.scheme.primary
                onClicked: picker.close()
            }
            Button {
                objectName: "dateRangeConfirm"
                flat: true
                text: picker.confirmText
                enabled: pickerState.complete
                Material.foreground: App.scheme.primary
                onClicked: {
                    const start = pickerState.rangeStart
                    const end = pickerState.rangeEnd
                    picker.close()
                    picker.picked(start, end)
                }
            }
        }
    }
}
