import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The app bar of the shell's narrow layout: the page's title, the compact
// connection state, the branch selector, the profile, support and sign-out
// buttons. Made only while the narrow layout is shown.
ToolBar {
    id: bar
    objectName: "appBar"
    required property AppShell shell

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        spacing: 2
        Label {
            objectName: "appBarTitle"
            Layout.minimumWidth: 72
            text: bar.shell.title
            textFormat: Text.PlainText
            font.pixelSize: Type.titleLarge
            font.weight: Font.DemiBold
            color: App.appBarForeground
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        ConnectionIndicator { compact: true }
        Loader {
            id: selector
            active: bar.shell.selectorHome !== null
            onActiveChanged: refresh()
            Component.onCompleted: refresh()
            function refresh() {
                if (active)
                    setSource("BranchSelector.qml", { home: bar.shell.selectorHome })
                else
                    source = ""
            }
        }
        ToolButton {
            objectName: "profileButton"
            implicitWidth: 36
            ToolTip.visible: hovered
            ToolTip.text: "Profilim"
            Accessible.name: ToolTip.text
            onClicked: bar.shell.showProfile()
            contentItem: AppIcon { name: "account_circle"; size: 22; color: App.appBarForeground }
        }
        ToolButton {
            objectName: "narrowSupportButton"
            implicitWidth: 36
            onClicked: App.showSupportDialog()
            ToolTip.visible: hovered
            ToolTip.text: "Dəstək"
            Accessible.name: ToolTip.text
            contentItem: AppIcon { name: "headset_mic"; size: 22; color: App.brandAmber }
        }
        ToolButton {
            objectName: "narrowLogoutButton"
            implicitWidth: 36
            onClicked: bar.shell.logout()
            Accessible.name: "Çıxış"
            contentItem: AppIcon { name: "logout"; size: 22; color: App.appBarForeground }
        }
    }
}
