pragma ComponentBehavior: Bound
import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Varnel

// The header's branch button and its menu, for users who work across branches.
Item {
    id: root
    // The home frame's state (HomeState).
    required property var home

    implicitWidth: box.implicitWidth
    implicitHeight: 40

    Rectangle {
        id: shadow
        visible: !App.dark
        anchors.fill: box
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: App.selectorShadow
    }

    // A button named by the branch it shows; a click, Space or Return opens the menu.
    PlainButton {
        id: box
        objectName: "branchSelector"
        implicitWidth: row.implicitWidth + 24
        height: parent.height
        text: root.home.branchLabel
        Accessible.role: Accessible.ButtonMenu
        Accessible.description: "Filial"
        onClicked: menu.popup(box, 0, box.height + 4)

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: App.cardColor
            border.width: App.dark ? 1 : 0
            border.color: App.darkCardBorder
        }
        FocusRing { control: box; radius: 17 }

        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            AppIcon { name: "store"; size: 18; color: App.textColor }
            Label {
                objectName: "branchLabel"
                // Short of room in the narrow app bar.
                Layout.preferredWidth: Math.min(implicitWidth, App.isWide(root.Window.width) ? 220 : (root.Window.width < 480 ? 44 : 96))
                elide: Text.ElideRight
                text: root.home.branchLabel
                textFormat: Text.PlainText
                color: App.textColor
                font.weight: Font.DemiBold
            }
            AppIcon { name: "expand_more"; size: 18; color: App.subtextColor }
        }

        ToolTip.visible: box.hovered && !menu.visible
        ToolTip.text: "Filial"
    }

    // It opens on the chosen branch, marked; the arrows, Home and End move
    // through it (WindowKeys), Return or Space chooses.
    Menu {
        id: menu
        objectName: "branchMenu"
        // Clear of the window's edges.
        margins: 8
        onOpened: currentIndex = root.home.branchMenuIndex
    }

    Instantiator {
        model: root.home.branchMenu
        delegate: MenuItem {
            id: entry
            required property var modelData
            height: 48
            text: modelData.label
            Accessible.name: modelData.name
            checkable: true
            checked: modelData.chosen
            // A tick on the chosen branch alone: one branch is worked in.
            indicator: AppIcon {
                x: entry.mirrored ? entry.width - width - entry.rightPadding : entry.leftPadding
                y: entry.topPadding + (entry.availableHeight - height) / 2
                visible: entry.checked
                name: "check"
                size: 20
                color: App.brandAmber
            }
            // Once the menu has begun to close: the choice makes its entries anew.
            onTriggered: Qt.callLater(root.home.chooseBranch, modelData.id)
        }
        onObjectAdded: (index, item) => menu.insertItem(index, item)
        onObjectRemoved: (index, item) => menu.removeItem(item)
    }
}
