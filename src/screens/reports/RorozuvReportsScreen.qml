pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The pawn reports: five tabs, each its own report that loads the first time
// it is shown and keeps its state while the others are shown.
Item {
    id: root
    objectName: "RorozuvReportsScreen"

    // Below 620 pixels the tab bar scrolls sideways, its tabs packed from the left.
    readonly property bool narrow: root.Window.width < 620

    RorozuvReportsState {
        id: pageState
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        AppCard {
            Layout.fillWidth: true
            padding: 4
            radius: 18

            TabBar {
                id: tabs
                objectName: "reportTabs"
                background: null
                spacing: 0
                currentIndex: pages.currentIndex
                Material.accent: App.darkAmber

                Repeater {
                    model: pageState.tabs
                    delegate: TabButton {
                        id: tabButton
                        required property pawnReportTab modelData
                        required property int index
                        objectName: "tab_" + modelData.key
                        text: tabButton.modelData.label
                        // The card's inner width, shared: nothing here depends on the tabs' own widths.
                        width: root.narrow ? implicitWidth : (root.width - 32) / 5
                        leftPadding: 14
                        rightPadding: 14
                        readonly property color tone: tabs.currentIndex === index ? App.darkAmber : App.subtextColor
                        contentItem: Column {
                            spacing: 2
                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: tabButton.modelData.icon
                                size: 22
                                color: tabButton.tone
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tabButton.modelData.label
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                font.weight: Font.DemiBold
                                color: tabButton.tone
                            }
                        }
                    }
                }
            }
        }

        SwipeView {
            id: pages
            objectName: "reportPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex

            PawnReportTab {
                objectName: "overdueInterestTab"
                type: "overdue_interest"
                current: SwipeView.isCurrentItem
            }
            PawnReportTab {
                objectName: "overdueScheduleTab"
                type: "overdue_schedule"
                current: SwipeView.isCurrentItem
            }
            MovementTab {
                objectName: "movementTab"
                current: SwipeView.isCurrentItem
            }
            PawnReportTab {
                objectName: "closedTab"
                type: "closed"
                current: SwipeView.isCurrentItem
            }
            PawnReportTab {
                objectName: "pledgesTab"
                type: "pledges"
                current: SwipeView.isCurrentItem
            }
        }
    }
}
