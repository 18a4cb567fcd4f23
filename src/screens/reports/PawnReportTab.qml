pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One list tab of the pawn reports (overdue by interest, overdue by schedule,
// closed, pledges): its figures and rows; a row with a contract opens it.
Item {
    id: tab
    // The report type (PawnReportState.type).
    property string type
    // True while the tab is the one shown: its first load starts then.
    property bool current: false
    readonly property PawnReportState report: tabState

    onCurrentChanged: if (current) tabState.shown()
    Component.onCompleted: if (current) tabState.shown()

    PawnReportState {
        id: tabState
        objectName: tab.type + "State"
        type: tab.type
        onOpenContract: (contractId) => Pages.push(detailPage, { contractId: contractId })
    }

    // A failed load's text is pulled down to load again, as coming back to the tab does.
    PagePhases {
        anchors.fill: parent
        loadState: tabState
        failurePulls: true
        retryReloads: false
        onRetried: tabState.pullDown()

        // The figures and the tab's line stay above the rows.
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            AppCard {
                objectName: "figuresCard"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                visible: tabState.figures.length > 0
                padding: 16
                Flow {
                    spacing: 16
                    Repeater {
                        model: tabState.figures
                        delegate: ReportKpi {
                            required property pawnFigure modelData
                            figure: modelData
                        }
                    }
                }
            }
            Label {
                objectName: "headingText"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                visible: tabState.heading !== ""
                text: tabState.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            Label {
                objectName: "emptyText"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: tabState.rows.count === 0 && tabState.emptyText !== ""
                text: tabState.emptyText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: App.subtextColor
            }

            ListView {
                id: list
                objectName: "reportRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: tabState.rows
                spacing: 8
                clip: true
                reuseItems: true
                ScrollBar.vertical: ScrollBar { }

                delegate: AppCard {
                    id: card
                    required property int index
                    required property var contractId
                    required property string title
                    required property string detail
                    required property string badge
                    required property string amount
                    required property string chip
                    required property color chipColor
                    objectName: "reportRow"
                    width: ListView.view.width
                    padding: 0

                    ItemDelegate {
                        id: rowButton
                        objectName: "reportRowButton"
                        // A row that names no contract opens nothing.
                        focusPolicy: card.contractId !== undefined ? Qt.StrongFocus : Qt.NoFocus
                        text: card.title
                        padding: 14
                        // Inside the card: the list cuts what lies beyond its sides.
                        FocusRing { control: rowButton; anchors.margins: 1; radius: card.radius - 1 }
                        hoverEnabled: card.contractId !== undefined
                        onClicked: tabState.open(card.index)
                        background: Rectangle {
                            radius: card.radius
                            color: App.textColor
                            opacity: card.contractId === undefined ? 0 : rowButton.down ? 0.10 : rowButton.hovered ? 0.04 : 0
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Label {
                                    objectName: "rowTitle"
                                    Layout.fillWidth: true
                                    text: card.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Type.body
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "rowDetail"
                                    Layout.fillWidth: true
                                    text: card.detail
                                    textFormat: Text.PlainText
                                    wrapMode: tab.type.startsWith("overdue") ? Text.Wrap : Text.NoWrap
                                    maximumLineCount: tab.type.startsWith("overdue") ? 2 : 1
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.caption
                                    color: App.subtextColor
                                }
                            }
                            Label {
                                objectName: "rowBadge"
                                visible: card.badge !== ""
                                text: card.badge
                                textFormat: Text.PlainText
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 4
                                bottomPadding: 4
                                font.pixelSize: Type.caption
                                font.weight: Font.Bold
                                color: tabState.badgeText
                                background: Rectangle {
                                    radius: 10
                                    color: tabState.badgeFill
                                }
                            }
                            Label {
                                objectName: "rowChip"
                                visible: card.chip !== ""
                                text: card.chip
                                textFormat: Text.PlainText
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 4
                                bottomPadding: 4
                                font.pixelSize: Type.caption
                                font.weight: Font.DemiBold
                                color: App.onFilled
                                background: Rectangle {
                                    radius: 10
                                    color: card.chipColor
                                }
                            }
                            Label {
                                objectName: "rowAmount"
                                visible: card.amount !== ""
                                text: card.amount
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Black
                                color: App.textColor
                            }
                        }
                    }
                }
            }
        }
        PullToRefresh {
            flickable: list
            x: list.x + 12
            y: list.y + 12
            width: list.width
            height: list.height
            refreshing: tabState.loading
            onRefresh: tabState.pullDown()
        }
    }

    Component {
        id: detailPage
        ContractDetailScreen {
            onClosed: Pages.pop()
        }
    }
}
