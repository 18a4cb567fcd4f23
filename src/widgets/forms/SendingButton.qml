import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Varnel

// The main button of a sending form: filled in its colour, a small white
// spinner in place of its label and disabled while the form is busy. In a
// dialog or a sheet, Enter presses it.
Button {
    id: button
    property string label
    property color fill: App.moneyInGreen
    property bool busy: false
    // The names of its parts, for a form whose tests name them otherwise.
    property string labelObjectName
    property string spinnerObjectName: "sendingSpinner"
    text: button.label

    enabled: !busy
    DialogKeys.primary: true
    implicitHeight: 48
    highlighted: true
    Material.background: fill
    Material.foreground: App.onFilled
    // A property of its own handed over as the content item, so that its
    // parts can be named.
    contentItem: face
    readonly property Item face: Item {
        implicitHeight: 24
        implicitWidth: caption.implicitWidth
        Label {
            id: caption
            objectName: button.labelObjectName
            anchors.centerIn: parent
            visible: !button.busy
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: Type.bodyLarge
            font.weight: Font.DemiBold
            color: App.onFilled
        }
        BusyIndicator {
            objectName: button.spinnerObjectName
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: button.busy
            running: visible
            Material.accent: App.onFilled
        }
    }
}
