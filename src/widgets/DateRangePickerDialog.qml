import QtQuick
import Varnel

// The date-range picker: the first tap chooses the first day, the second the
// last; Azerbaijani month and day names; the first and last allowed dates.
// Dates are ISO texts (2024-03-05).
//   DateRangePickerDialog { id: range; firstDate: "2020-01-01"; lastDate: "2030-12-31"
//                           onPicked: (from, to) => state.setPeriod(from, to) }
//   range.openAt(state.from, state.to)
DatePickerPopup {
    id: picker
    objectName: "dateRangePicker"
    range: true
    helpText: "Aralıq seçin"
    confirmText: "Yadda saxlayın"
    namePrefix: "dateRange"
    headlineSize: Type.headlineLarge
    signal picked(string start, string end)

    function openAt(start, end) {
        dates.begin(start || "", end || "")
        open()
    }

    onConfirmed: picked(dates.rangeStart, dates.rangeEnd)
}
