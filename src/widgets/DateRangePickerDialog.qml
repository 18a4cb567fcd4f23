import QtQuick
import QtQuick.Controls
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
        confirmText: confirmText, namePrefix: "dateRange", headlineSize: 22 })
    onClosed: body.source = ""

    function confirm() {
        const start = pickerState.rangeStart
        const end = pickerState.rangeEnd
        close()
        picked(start, end)
    }
}
