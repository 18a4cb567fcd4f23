import QtQuick
import QtQuick.Controls
import Varnel

// The outline of a form field with its label: inside the frame while the
// field is empty and unfocused, raised onto the outline otherwise (the
// outline is cut behind it in the colour of what lies under the field).
Item {
    id: frame
    property string label
    property bool raised: false
    property bool focused: false
    // Refused by its form's check: the outline and the label in red.
    property bool invalid: false
    // The colour under the field (its card).
    property color surface: App.cardColor

    implicitWidth: 200
    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: frame.focused || frame.invalid ? 2 : 1
        border.color: frame.invalid ? App.dangerRed : frame.focused ? App.brandAmber : App.scheme.outline
    }

    Rectangle {
        visible: frame.raised && labelText.text !== ""
        x: labelText.x - 4
        y: labelText.y
        width: labelText.width + 8
        height: labelText.height
        color: frame.surface
    }

    Label {
        id: labelText
        objectName: "fieldLabel"
        x: frame.raised ? 12 : 16
        y: frame.raised ? -height / 2 : (frame.height - height) / 2
        width: Math.min(implicitWidth, frame.width - 32)
        elide: Text.ElideRight
        text: frame.label
        textFormat: Text.PlainText
        font.pixelSize: frame.raised ? Type.caption : Type.title
        color: frame.invalid ? App.dangerRed : frame.focused ? App.brandAmber : App.subtextColor
        Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
