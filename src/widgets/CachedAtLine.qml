import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The line of a page shown from the response cache: when what it shows was
// loaded ("17.12.2026 18:40 tarixli məlumat"); nothing for what the server
// answered. Every page on a LoadState has one through PagePhases; bound to
// the page's state:
//   CachedAtLine { loadState: detail; Layout.fillWidth: true }
Rectangle {
    id: line
    objectName: "cachedAtLine"
    property LoadState loadState

    readonly property string shownText: loadState ? loadState.cachedAtText : ""
    visible: shownText !== ""
    implicitHeight: visible ? row.implicitHeight + 12 : 0
    implicitWidth: row.implicitWidth + 24
    radius: 10
    color: App.tint(App.brandAmber, 0.12)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        AppIcon {
            name: "history"
            size: 18
            color: App.brandAmber
        }
        Label {
            objectName: "cachedAtText"
            Layout.fillWidth: true
            text: line.shownText
            textFormat: Text.PlainText
            font.pixelSize: Type.label
            font.weight: Font.DemiBold
            color: App.textColor
            wrapMode: Text.Wrap
        }
    }
}
