pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel

// A drop-down in the look of FormField: its label inside the box, the
// options of `model` ([{ value, text }], or the roles textRole and
// valueRole name) and the entry the owner shows. `outlined` draws it in the
// look of OutlinedTextField, for the forms made of those.
//   FormCombo { label: "Filial"; model: state.branchOptions; currentIndex: state.branchIndex
//               onActivated: (i) => state.chooseBranch(i) }
Rectangle {
    id: field
    property string label
    property string hint
    property var model: []
    property string textRole: "text"
    property string valueRole: "value"
    property bool outlined: false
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
    color: outlined ? "transparent" : App.formFill
    border.width: outlined ? 0 : combo.activeFocus || combo.popup.visible ? 1.5 : 1
    border.color: combo.activeFocus || combo.popup.visible ? App.brandAmber
                                                           : App.formBorder

    OutlinedFrame {
        anchors.fill: parent
        visible: field.outlined
        label: field.label
        raised: true
        focused: combo.visualFocus || combo.popup.visible
    }

    Label {
        id: caption
        x: 12
        y: 6
        width: parent.width - 24
        height: field.outlined ? 0 : implicitHeight
        visible: !field.outlined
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
        anchors.top: field.outlined ? parent.top : caption.bottom
        anchors.leftMargin: 4
        flat: true
        topInset: 0
        bottomInset: 0
        model: field.model
        textRole: field.textRole
        valueRole: field.valueRole
        currentIndex: field.currentIndex
        displayText: currentIndex < 0 ? field.hint : currentText
        onActivated: (index) => field.activated(index)
        // A new model makes the box pick an entry of its own: the owner's
        // choice is shown again right after.
        onModelChanged: ownersChoice.restart()
        onCountChanged: ownersChoice.restart()
        background: null
        contentItem: Label {
            leftPadding: field.outlined ? 12 : 8
            rightPadding: field.outlined ? combo.indicator.width : 0
            text: combo.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: field.outlined ? Type.title : Type.body
            color: combo.currentIndex < 0 || combo.currentIndex === field.mutedIndex ? App.subtextColor : App.textColor
        }
        delegate: ItemDelegate {
            id: choice
            required property var modelData
            required property int index
            width: combo.popup.width
            highlighted: combo.highlightedIndex === index
            contentItem: Label {
                text: choice.modelData[field.textRole]
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: choice.index === field.mutedIndex ? App.subtextColor : App.textColor
            }
        }
    }
}
