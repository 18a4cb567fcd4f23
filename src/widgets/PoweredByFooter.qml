import QtQuick
import QtQuick.Controls
import Varnel

// One centred line: "Powered by " in faint text, then the provider's web name
// as a link (brand amber, bold, underlined) that opens the provider's site.
Item {
    id: footer
    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight

    Row {
        id: line
        anchors.horizontalCenter: parent.horizontalCenter
        Label {
            text: "Powered by "
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            color: App.faintText
        }
        PlainButton {
            id: link
            objectName: "poweredByLink"
            text: App.supportWebName
            implicitWidth: linkText.implicitWidth
            implicitHeight: linkText.implicitHeight
            Accessible.role: Accessible.Link
            onClicked: App.openUrl(App.supportWebUrl)
            Label {
                id: linkText
                text: link.text
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                font.weight: Font.Bold
                font.underline: true
                color: App.brandAmber
            }
            FocusRing { control: link; radius: 6 }
        }
    }
}
