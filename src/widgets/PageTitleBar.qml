import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The title bar of a page opened over the frame: the back button ("‹",
// read "Geri"), what stands before the title (an icon, a chip), the title
// with its subtitle under it, and the page's actions at the end. The page's
// header:
//   header: PageTitleBar {
//       title: card.title
//       titleObjectName: "cardTitle"
//       onBack: page.closed()
//       ToolButton { objectName: "editAction"; ... }
//   }
// The labels take the bar's foreground, as the bar's own texts do.
ToolBar {
    id: bar

    property string title
    property string titleObjectName: "pageTitle"
    property int titleSize: Type.titleLarge
    property string subtitle
    property string subtitleObjectName: "pageSubtitle"
    property real subtitleOpacity: 0.8
    // Between the parts, and kept free after the last one.
    property real rowSpacing: 5
    property real endMargin: 0
    // What stands between the back button and the title.
    property alias leading: leadingRow.data
    // The page's actions, after the title.
    default property alias actions: actionRow.data

    signal back()

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: bar.endMargin
        spacing: bar.rowSpacing
        ToolButton {
            objectName: "backButton"
            Accessible.name: "Geri"
            text: "‹"
            font.pixelSize: Type.headlineLarge
            onClicked: bar.back()
        }
        RowLayout {
            id: leadingRow
            visible: children.length > 0
            spacing: bar.rowSpacing
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: bar.titleObjectName
                Layout.fillWidth: true
                text: bar.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: bar.titleSize
                font.weight: Font.DemiBold
            }
            Label {
                objectName: bar.subtitleObjectName
                Layout.fillWidth: true
                visible: bar.subtitle !== ""
                text: bar.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.caption
                opacity: bar.subtitleOpacity
            }
        }
        RowLayout {
            id: actionRow
            visible: children.length > 0
            spacing: bar.rowSpacing
        }
    }
}
