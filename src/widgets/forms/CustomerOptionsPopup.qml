pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The customers a search field offers for what is typed in it (a
// CustomerOptions model), in a list under the field while `active` (the
// field has the focus) and the list is not empty, or "Nəticə tapılmadı"
// there while a text typed matches no customer; a tap picks one, and so
// do the keys (SuggestionKeys: Down, Up, Enter, Escape). `note` is the text
// for under a field left with a text but nothing `chosen`.
//   CustomerOptionsPopup { y: field.height; width: field.width; options: form.customerOptions
//                          input: field; chosen: form.customerChosen
//                          active: field.activeFocus; onPicked: (row) => form.chooseCustomer(row) }
Popup {
    id: popup
    // The CustomerOptions to list.
    property var options
    property bool active: false
    // The field typed in, and whether something has been chosen for it.
    property Item input
    property bool chosen: false
    readonly property string note: keys.note
    // The option at this row of the model was taken.
    signal picked(int row)

    SuggestionKeys {
        id: keys
        input: popup.input
        count: optionList.count
        chosen: popup.chosen
        onPicked: (row) => popup.picked(row)
        onChanged: if (keys.current >= 0) optionList.positionViewAtIndex(keys.current, ListView.Contain)
    }

    readonly property bool unmatched: keys.emptyNote !== ""
    height: (popup.unmatched ? noMatch.implicitHeight : Math.min(280 - topPadding - bottomPadding, optionList.contentHeight))
        + topPadding + bottomPadding
    visible: popup.active && (keys.open || keys.emptyNote !== "")
    padding: 4
    focus: false
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        radius: 12
        color: App.cardColor
        border.width: 1
        border.color: App.popupBorder
    }
    contentItem: optionView
    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property cannot be named. The rows, or in their
    // place the word that none matches.
    readonly property Item optionView: Item {
        Label {
            id: noMatch
            objectName: "noMatchText"
            width: parent.width
            visible: popup.unmatched
            padding: 8
            text: keys.emptyNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: App.subtextColor
        }
        ListView {
            id: optionList
            objectName: "customerOptionList"
            anchors.fill: parent
            visible: !popup.unmatched
            clip: true
            model: popup.options
            currentIndex: keys.current
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
            delegate: ItemDelegate {
                id: option
                required property int index
                required property string name
                required property string fin
                required property bool hasFin
                objectName: "customerOption"
                width: ListView.view.width
                focusPolicy: Qt.NoFocus
                topPadding: 6
                bottomPadding: 6
                // The one the keys moved to.
                highlighted: option.ListView.isCurrentItem
                onClicked: keys.pick(option.index)
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: option.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                        color: App.textColor
                    }
                    Label {
                        visible: option.hasFin
                        Layout.fillWidth: true
                        text: "FİN: " + option.fin
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                }
            }
        }
    }
}
