import QtQuick
import QtQuick.Controls
import Varnel

// The status chip of a contract: the server's status_label and, without one,
// the raw status, in the colour of statusColor on a pale pill of that colour.
Rectangle {
    id: chip
    // The contract's status and status_label as sent (either may be absent).
    property var status
    property var label
    // White text on the full colour (the contract list and the contract page)
    // instead of the colour on a pale pill.
    property bool filled: false

    readonly property color tone: App.statusColor(status)
    readonly property string shownText: (label !== undefined && label !== null && String(label) !== "")
                                        ? String(label)
                                        : (status !== undefined && status !== null ? String(status) : "")

    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8
    radius: height / 2
    color: filled ? tone : App.tint(tone, App.dark ? 0.22 : 0.13)

    Label {
        id: text
        objectName: "statusChipText"
        anchors.centerIn: parent
        text: chip.shownText
        textFormat: Text.PlainText
        font.pixelSize: Type.caption
        font.weight: Font.Bold
        color: chip.filled ? App.onFilled : chip.tone
    }
}
