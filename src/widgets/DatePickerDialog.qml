import QtQuick
import QtQuick.Controls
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

    // The month and its buttons exist only while the picker is shown: a
    // frame's pages hold many pickers.
    // (A property of its own, handed over as the content item: the parts of
    // a deferred property such as contentItem cannot be named.)
    contentItem: body
    readonly property Loader body: Loader {
        onLoaded: {
            const shown = item as DatePickerBody
            shown.cancelled.connect(picker.close)
            shown.confirmed.connect(picker.confirm)
        }
    }
    onAboutToShow: body.setSource("DatePickerBody.qml", {
        dates: pickerState, helpText: helpText, cancelText: cancelText,
        confirmText: confirmText, namePrefix: "datePicker" })
    onClosed: body.source = ""

    function confirm() {
        const date = pickerState.selectedDate
        close()
        picked(date)
    }
}
