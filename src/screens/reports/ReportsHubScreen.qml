pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// "Hesabatlar": the six report pages, chosen in a side panel on a wide
// window and in a chip bar on a narrow one. All six are created, and start
// loading, with the hub; each keeps its state while another is shown.
Item {
    id: root
    objectName: "ReportsHubScreen"

    readonly property bool wide: hub.wide(root.width)

    ReportsHubState {
        id: hub
        objectName: "hubState"
    }

    Rectangle {
        id: sidePanel
        objectName: "hubSidePanel"
        visible: root.wide
        width: visible ? 210 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: App.cardColor

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 10
                Rectangle {
                    width: 32
                    height: 32
                    radius: 9
                    color: App.amberTint
                    AppIcon { anchors.centerIn: parent; name: "analytics"; size: 18; color: App.brandAmber }
                }
                Label {
                    Layout.fillWidth: true
                    text: "Hesabatlar"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.title
                    font.weight: Font.Black
                    color: App.textColor
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: App.reportLine
            }
            Repeater {
                model: hub.entries
                delegate: ItemDelegate {
                    id: tile
                    required property reportsHubEntry modelData
                    required property int index
                    readonly property bool chosen: hub.selected === index
                    objectName: "hubEntry_" + index
                    focusPolicy: Qt.StrongFocus
                    text: tile.modelData.label
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 4
                    onClicked: hub.select(index)
                    background: Rectangle {
                        radius: 10
                        color: tile.chosen ? hub.chosenTint : tile.hovered ? App.navHover : "transparent"
                        Rectangle {
                            visible: tile.chosen
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 3
                            height: 22
                            radius: 1.5
                            color: App.brandAmber
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        AppIcon {
                            name: tile.chosen ? tile.modelData.active : tile.modelData.icon
                            size: 20
                            color: tile.chosen ? App.darkAmber : App.faintText
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Label {
                                Layout.fillWidth: true
                                text: tile.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.label
                                font.weight: tile.chosen ? Font.Bold : Font.Medium
                                color: tile.chosen ? App.darkAmber : App.dark ? App.textColor : App.darkInk
                            }
                            Label {
                                Layout.fillWidth: true
                                objectName: "hubEntrySub_" + tile.index
                                text: tile.modelData.sub
                                textFormat: Text.PlainText
                                // Shrinks to show the whole line in a narrow panel.
                                maximumLineCount: 1
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                font.pixelSize: Type.tiny
                                color: App.subtextColor
                            }
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Rectangle {
        id: panelLine
        visible: root.wide
        anchors.left: sidePanel.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: visible ? 1 : 0
        color: App.reportLine
    }

    Flickable {
        id: chipBar
        objectName: "hubChipBar"
        visible: !root.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: visible ? chips.implicitHeight + 16 : 0
        contentWidth: chips.implicitWidth + 24
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // The wheel and the touchpad move the chips sideways, as the bottom bar's entries.
        WheelAcross { flickable: chipBar }

        Row {
            id: chips
            x: 12
            y: 8
            spacing: 8
            Repeater {
                model: hub.entries
                delegate: AbstractButton {
                    id: chip
                    required property reportsHubEntry modelData
                    required property int index
                    readonly property bool chosen: hub.selected === index
                    objectName: "hubChip_" + index
                    text: chip.modelData.label
                    height: 36
                    leftPadding: 12
                    rightPadding: 14
                    onClicked: hub.select(index)
                    FocusRing { control: chip; radius: height / 2 + 3 }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.chosen ? App.brandAmber : App.cardColor
                        border.width: chip.chosen ? 0 : 1
                        border.color: App.controlBorder
                    }
                    contentItem: Row {
                        spacing: 6
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: chip.chosen ? chip.modelData.active : chip.modelData.icon
                            size: 18
                            color: chip.chosen ? App.onFilled : App.faintText
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            color: chip.chosen ? App.onFilled : App.dark ? App.textColor : App.darkInk
                        }
                    }
                }
            }
        }
    }

    StackLayout {
        id: pages
        objectName: "hubPages"
        anchors.left: panelLine.right
        anchors.right: parent.right
        anchors.top: chipBar.bottom
        anchors.bottom: parent.bottom
        currentIndex: hub.selected
        ReportsScreen { }
        RorozuvReportsScreen { }
        BalanceScreen { }
        PenaltyReportScreen { }
        CustomerSettlementScreen { }
        IncomeReportScreen { }
    }
}
