import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A drop-down in the look of FormField: its label inside the box, the
// options of `model` ([{ value, text }]) and the entry the owner shows.
//   FormCombo { label: "Filial"; model: state.branchOptions; currentIndex: state.branchIndex
//               onActivated: (i) => state.chooseBranch(i) }
Rectangle {
    id: field
    property string label
    property string hint
    property var model: []
    property int currentIndex: -1
    // Entries drawn in the secondary colour (the "none" entry of a list).
    property int mutedIndex: -1
    readonly property alias combo: combo
    signal activated(int index)

    function showOwnersChoice() {
        combo.currentIndex = Qt.binding(() => field.currentIndex)
    }

    implicitHeight: 56
    implicitWidth: 120
    radius: 10
    color: App.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)
    border.width: combo.activeFocus || combo.popup.visible ? 1.5 : 1
    border.color: combo.activeFocus || combo.popup.visible ? App.brandAmber
                                                           : (App.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.10))

    Label {
        id: caption
        x: 12
        y: 6
        width: parent.width - 24
        text: field.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 11
        color: combo.activeFocus || combo.popup.visible ? App.brandAmber : App.subtextColor
    }

    ComboBox {
        id: combo
        objectName: field.objectName !== "" ? field.objectName + "Box" : ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: caption.bottom
        anchors.leftMargin: 4
        flat: true
        topInset: 0
        bottomInset: 0
        model: field.model
        textRole: "text"
        valueRole: "value"
        currentIndex: field.currentIndex
        displayText: currentIndex < 0 ? field.hint : currentText
        onActivated: (index) => field.activated(index)
        // A new model makes the box pick an entry of its own: the owner's
        // choice is shown again right after.
        onModelChanged: Qt.callLater(field.showOwnersChoice)
        onCountChanged: Qt.callLater(field.showOwnersChoice)
        background: null
        contentItem: Label {
            leftPadding: 8
            text: combo.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: combo.currentIndex < 0 || combo.currentIndex === field.mutedIndex ? App.subtextColor : App.textColor
        }
        delegate: ItemDelegate {
            required property var modelData
            required property int index
            width: combo.popup.width
            highlighted: combo.highlightedIndex === index
            contentItem: Label {
                text: modelData.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: index === field.mutedIndex ? App.subtextColor : App.textColor
            }
        }
    }
}
