import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Hamısı" with a small forward arrow, in the brand colour.
AbstractButton {
    id: link
    implicitWidth: implicitContentWidth + 8
    implicitHeight: 32
    leftPadding: 4
    rightPadding: 4
    text: "Hamısı"
    Accessible.name: text
    FocusRing { control: link; radius: 8 }
    contentItem: RowLayout {
        spacing: 2
        Label {
            text: link.text
            textFormat: Text.PlainText
            color: App.brandAmber
            font.weight: Font.DemiBold
        }
        AppIcon {
            name: "arrow_forward"
            size: 14
            color: App.brandAmber
        }
    }
}
