import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The header line of a report page: its icon on a tinted square, the title
// and subtitle, an optional back button and the refresh button.
RowLayout {
    id: heading
    property string icon
    property color iconColor: App.brandAmber
    property string title
    property string subtitle
    property bool showBack: false
    property string backTip: "Hamısı"
    signal refresh()
    signal back()

    spacing: 12
    Rectangle {
        Layout.preferredWidth: 42
        Layout.preferredHeight: 42
        radius: 12
        color: App.tint(heading.iconColor, 0.12)
        AppIcon {
            anchors.centerIn: parent
            name: heading.icon
            size: 22
            color: heading.iconColor
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: "reportTitle"
            Layout.fillWidth: true
            text: heading.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.titleLarge
            font.weight: Font.Black
            color: App.textColor
        }
        Label {
            objectName: "reportSubtitle"
            Layout.fillWidth: true
            visible: text.length > 0
            text: heading.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.caption
            color: App.subtextColor
        }
    }
    ToolButton {
        objectName: "backButton"
        Accessible.name: ToolTip.text
        visible: heading.showBack
        ToolTip.visible: hovered
        ToolTip.text: heading.backTip
        onClicked: heading.back()
        contentItem: AppIcon { name: "arrow_back"; size: 22; color: App.brandAmber }
    }
    ToolButton {
        id: refreshButton
        objectName: "refreshButton"
        Accessible.name: "Yenilə"
        onClicked: heading.refresh()
        contentItem: AppIcon { name: "refresh"; size: 22; color: App.brandAmber }
        // Below the button: above it lies the window's header with the
        // branch selector.
        ToolTip {
            objectName: "refreshTip"
            visible: refreshButton.hovered
            text: "Yenilə"
            y: refreshButton.height + 4
        }
    }
}
