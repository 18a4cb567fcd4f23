import QtQuick
import Varnel

// The date picker: a modal dialog with one month at a time, Azerbaijani
// month and day names, and the first and last allowed dates. Dates are ISO
// texts (2024-03-05).
//   DatePickerDialog { id: picker; firstDate: "2019-01-01"; lastDate: "2034-01-01"
//                      onPicked: (date) => state.setStartDate(date) }
//   picker.openAt(state.startDate)
DatePickerPopup {
    id: picker
    objectName: "datePicker"
    helpText: "Tarix seçin"
    confirmText: "OK"
    namePrefix: "datePicker"
    signal picked(string date)

    function openAt(initialDate) {
        dates.begin(initialDate || "")
        open()
    }

    onConfirmed: picked(dates.selectedDate)
}
