import QtQuick
import QtQuick.Controls

// A control that draws itself (a side-panel entry, a tile, a link, an
// avatar) and acts as a button: a Tab stop, named by its text to the
// platform's accessibility interface, pressed by a click, Space, Return or
// the keypad's Enter; the window rings it while the keyboard focus is on it.
// Its parts are its children (they fill it as they choose):
//   PlainButton { text: "Kamera"; onClicked: field.capture(); AppIcon { anchors.centerIn: parent; ... } }
AbstractButton {
    id: button
    focusPolicy: Qt.StrongFocus
    hoverEnabled: enabled
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: text

    Keys.onReturnPressed: (event) => button.press(event)
    Keys.onEnterPressed: (event) => button.press(event)
    function press(event) {
        // A held key does not press it again and again.
        if (!event.isAutoRepeat)
            button.clicked()
        event.accepted = true
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
