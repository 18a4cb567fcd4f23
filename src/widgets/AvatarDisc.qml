import QtQuick
import QtQuick.Controls
import Varnel

// A round avatar with a short text in its middle: a contract's number or a
// name's letter. A number too long for the disc shrinks to fit it rather
// than lose its end.
//   AvatarDisc { size: 40; color: look.brandTint; text: row.avatar; textColor: look.brand; labelName: "recentAvatar" }
Rectangle {
    id: disc
    property real size: 40
    property alias text: label.text
    property alias textColor: label.color
    property alias pixelSize: label.font.pixelSize
    // The label's objectName, for the tests that read it.
    property alias labelName: label.objectName
    // The room the text leaves on each side.
    property real inset: 2

    implicitWidth: size
    implicitHeight: size
    radius: Math.min(width, height) / 2

    Label {
        id: label
        anchors.centerIn: parent
        width: parent.width - 2 * disc.inset
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        font.pixelSize: Type.tiny
        font.weight: Font.Bold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 7
        elide: Text.ElideRight
    }
}
