pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The contracts of one filter key, opened with the key and the page's title:
//   Pages.push(filterPage, { filterKey: "overdue", title: "Gecikmiş" })
// A row opens its contract; a change made there the list follows by itself.
Page {
    id: page
    objectName: "ContractFilterScreen"
    // `overdue`, `due_soon`, `active`, `passive` or another key of the server's filter.
    required property string filterKey
    // How many such contracts the opener counted, or -1.
    property int openerCount: -1
    // Ends the page; the opener takes it off the stack.
    signal closed()

    background: Rectangle { color: App.pageBackground }

    ContractFilterState {
        id: filter
        objectName: "contractFilterState"
        filterKey: page.filterKey
        title: page.title
        openerCount: page.openerCount
        onOpenContract: (contractId) => Pages.push(detailPage, { contractId: contractId })
    }

    header: PageTitleBar {
        title: page.title
        onBack: page.closed()
    }

    PagePhases {
        anchors.fill: parent
        loadState: filter
        emptyText: filter.emptyText

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 12
            spacing: 8

            Label {
                objectName: "countText"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: filter.countText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.bodyLarge
                font.weight: Font.Bold
                color: App.textColor
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: list
                    objectName: "filterList"
                    anchors.fill: parent
                    bottomMargin: 16
                    spacing: 6
                    clip: true
                    model: filter.rows
                    ScrollBar.vertical: ScrollBar { }

                    delegate: AppCard {
                        id: card
                        required property int index
                        required property contractFilterRow modelData
                        objectName: "filterRow"
                        x: 16
                        width: ListView.view.width - 32
                        padding: 0

                        Item {
                            implicitHeight: content.implicitHeight + 28
                            ItemDelegate {
                                id: rowButton
                                objectName: "filterRowButton"
                                focusPolicy: Qt.StrongFocus
                                // Named by the title, which the row's own parts draw.
                                text: card.modelData.title
                                contentItem: Item { }
                                anchors.fill: parent
                                // Inside the card: the list cuts what lies beyond its sides.
                                FocusRing { control: rowButton; anchors.margins: 1; radius: card.radius - 1 }
                                onClicked: filter.open(card.index)
                                background: Rectangle {
                                    radius: card.radius
                                    color: App.textColor
                                    opacity: rowButton.down ? 0.10 : rowButton.hovered ? 0.04 : 0
                                }
                            }
                            RowLayout {
                                id: content
                                x: 14
                                y: 14
                                width: parent.width - 28
                                spacing: 14
                                AvatarDisc {
                                    size: 48
                                    Layout.alignment: Qt.AlignTop
                                    inset: 3
                                    color: App.amberTint
                                    labelName: "filterAvatar"
                                    text: card.modelData.avatar
                                    textColor: App.darkAmber
                                    pixelSize: Type.tiny
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Label {
                                        objectName: "filterTitle"
                                        Layout.fillWidth: true
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.bodyLarge
                                        font.weight: Font.Bold
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "filterSubtitle"
                                        Layout.fillWidth: true
                                        text: card.modelData.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.label
                                        color: App.subtextColor
                                    }
                                    Flow {
                                        Layout.fillWidth: true
                                        spacing: 12
                                        Repeater {
                                            model: card.modelData.pairs
                                            delegate: Row {
                                                id: figure
                                                required property contractFigure modelData
                                                objectName: "figure_" + modelData.label
                                                Label {
                                                    text: figure.modelData.label + ": "
                                                    font.pixelSize: Type.caption
                                                    font.weight: Font.Light
                                                    color: App.subtextColor
                                                }
                                                Label {
                                                    objectName: "figureValue"
                                                    text: figure.modelData.value
                                                    textFormat: Text.PlainText
                                                    font.pixelSize: Type.caption
                                                    font.weight: Font.DemiBold
                                                    color: App.textColor
                                                }
                                            }
                                        }
                                    }
                                }
                                Label {
                                    objectName: "daysChipText"
                                    Layout.alignment: Qt.AlignTop
                                    visible: card.modelData.chip !== ""
                                    leftPadding: 8
                                    rightPadding: 8
                                    topPadding: 3
                                    bottomPadding: 3
                                    text: card.modelData.chip
                                    font.pixelSize: Type.caption
                                    font.weight: Font.DemiBold
                                    color: App.onFilled
                                    background: Rectangle {
                                        radius: height / 2
                                        color: App.dangerRed
                                    }
                                }
                                Label {
                                    objectName: "nextDue"
                                    Layout.alignment: Qt.AlignTop
                                    visible: card.modelData.chip === "" && card.modelData.nextDue !== ""
                                    text: card.modelData.nextDue
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.tiny
                                    color: App.subtextColor
                                }
                            }
                        }
                    }
                }

                PullToRefresh {
                    flickable: list
                    anchors.fill: list
                    onRefresh: filter.reload()
                }
            }
        }
    }

    Component {
        id: detailPage
        ContractDetailScreen {
            onClosed: Pages.pop()
        }
    }
}
