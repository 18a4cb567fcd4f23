pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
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
    color: App.formFill
    border.width: combo.activeFocus || combo.popup.visible ? 1.5 : 1
    border.color: combo.activeFocus || combo.popup.visible ? App.brandAmber
                                                           : App.formBorder

    Label {
        id: caption
        x: 12
        y: 6
        width: parent.width - 24
        text: field.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Type.tiny
        color: combo.activeFocus || combo.popup.visible ? App.brandAmber : App.subtextColor
    }

    // Right after the box has picked an entry of its own.
    Timer {
        id: ownersChoice
        interval: 0
        onTriggered: field.showOwnersChoice()
    }

    ComboBox {
        id: combo
        objectName: field.objectName !== "" ? field.objectName + "Box" : ""
        // The field's amber border shows the focus: no ring over the label.
        readonly property bool drawsOwnFocus: true
        Accessible.name: field.label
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
        onModelChanged: ownersChoice.restart()
        onCountChanged: ownersChoice.restart()
        background: null
        contentItem: Label {
            leftPadding: 8
            text: combo.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Type.body
            color: combo.currentIndex < 0 || combo.currentIndex === field.mutedIndex ? App.subtextColor : App.textColor
        }
        delegate: ItemDelegate {
            id: choice
            required property var modelData
            required property int index
            width: combo.popup.width
            highlighted: combo.highlightedIndex === index
            contentItem: Label {
                text: choice.modelData.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: choice.index === field.mutedIndex ? App.subtextColor : App.textColor
            }
        }
    }
}
