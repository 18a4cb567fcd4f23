import QtQuick
import Varnel

// What the single and the range date pickers share: the modal card over the
// window, the allowed dates and the day marked as today, the chooser's state,
// and the month with its buttons, made only while the picker is shown (a
// frame's pages hold many pickers). A picker names its texts and, on
// `confirmed` (sent once it has closed), reads what `dates` holds.
AppDialog {
    id: picker
    property string firstDate
    property string lastDate
    // The day marked as today; empty for the computer's date.
    property string today
    property bool range: false
    property string helpText
    property string cancelText: "Ləğv edin"
    property string confirmText
    // The object names of the headline and the buttons: <namePrefix>Headline, ...
    property string namePrefix
    property int headlineSize: Type.display
    signal confirmed()

    DatePickerState {
        id: pickerState
        range: picker.range
        firstDate: picker.firstDate
        lastDate: picker.lastDate
        today: picker.today
    }
    readonly property DatePickerState dates: pickerState

    title: helpText
    maxWidth: 0
    cornerRadius: 28
    padding: 0

    // (A property of its own, handed over as the content item: the parts of
    // a deferred property such as contentItem cannot be named.)
    contentItem: body
    readonly property Loader body: Loader {
        onLoaded: {
            const shown = item as DatePickerBody
            shown.cancelled.connect(picker.close)
            shown.confirmed.connect(() => {
                picker.close()
                picker.confirmed()
            })
        }
    }
    onAboutToShow: body.setSource("DatePickerBody.qml", {
        dates: pickerState, helpText: helpText, cancelText: cancelText,
        confirmText: confirmText, namePrefix: namePrefix, headlineSize: headlineSize })
    onClosed: body.source = ""
}
