pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The owner's finance panel: the period card, the tab bar and the cards of
// the chosen tab ("Kapital", "Pul axını", "Portfel": CapitalTab, CashFlowTab
// and PortfolioTab, built of the Finance* parts beside them). Every figure,
// text and colour comes from TreasuryState.
Item {
    id: root
    objectName: "TreasuryScreen"

    TreasuryState {
        id: panel
        objectName: "treasuryState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property financeCapitalTab capital: panel.capital
    readonly property financeFlowTab flow: panel.flow
    readonly property financePortfolioTab portfolio: panel.portfolio

    // A button of the period or of the tab bar.
    component ChoiceButton: AbstractButton {
        id: choice
        property bool chosen: false
        property bool framed: true
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 38
        FocusRing { control: choice; radius: 13 }
        contentItem: Label {
            text: choice.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: Type.label
            font.weight: Font.Medium
            color: choice.chosen ? App.onFilled : App.subtextColor
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        background: Rectangle {
            radius: 10
            color: choice.chosen ? App.navChosenBox : "transparent"
            border.width: choice.framed && !choice.chosen ? 1 : 0
            border.color: App.controlBorder
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }

    // ---- the page

    // A failed load keeps the page as it was; its toast tells the failure.
    PagePhases {
        anchors.fill: parent
        loadState: panel
        spinnerColor: App.brandAmber
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "treasuryPage"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: page.width - 32
                spacing: 16

                // The period.
                AppCard {
                    objectName: "periodCard"
                    Layout.fillWidth: true
                    padding: 16
                    ColumnLayout {
                        spacing: 12
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                text: "Dövr:"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }
                            Label {
                                objectName: "periodLabel"
                                Layout.fillWidth: true
                                text: panel.periodLabel
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Bold
                                color: App.brandAmber
                            }
                            FinanceInfoButton {
                                objectName: "periodInfo"
                                dialog: infoDialog
                                info: "Seçilmiş dövr xərclər, pul axını və gəlir göstəricilərinə tətbiq olunur. Kapital vəziyyəti və portfel cari (real-vaxt) datadır — dövrə görə dəyişmir."
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: ["Bu gün", "Bu həftə", "Bu ay", "Keçən ay", "Xüsusi"]
                                delegate: ChoiceButton {
                                    required property string modelData
                                    required property int index
                                    objectName: "preset" + index
                                    text: modelData
                                    chosen: panel.preset === index
                                    onClicked: {
                                        if (index < 4)
                                            panel.choosePreset(index)
                                        else
                                            rangePicker.openAt(panel.rangeFrom, panel.rangeTo)
                                    }
                                }
                            }
                        }
                    }
                }

                // The tabs.
                AppCard {
                    objectName: "tabCard"
                    Layout.fillWidth: true
                    padding: 6
                    RowLayout {
                        spacing: 6
                        Repeater {
                            model: ["Kapital", "Pul axını", "Portfel"]
                            delegate: ChoiceButton {
                                required property string modelData
                                required property int index
                                objectName: "tab" + index
                                text: modelData
                                framed: false
                                chosen: panel.tab === index
                                onClicked: panel.tab = index
                            }
                        }
                    }
                }

                // "Kapital".
                CapitalTab {
                    visible: panel.tab === 0
                    Layout.fillWidth: true
                    capital: root.capital
                    wide: root.wide
                    dialog: infoDialog
                }

                // "Pul axını", made when first shown and kept after.
                Repeater {
                    readonly property bool wanted: panel.tab === 1
                    property bool made: wanted
                    onWantedChanged: if (wanted) made = true
                    model: made ? 1 : 0
                    delegate: CashFlowTab {
                        visible: panel.tab === 1
                        Layout.fillWidth: true
                        flow: root.flow
                        wide: root.wide
                        dialog: infoDialog
                    }
                }

                // "Portfel", made when first shown and kept after.
                Repeater {
                    readonly property bool wanted: panel.tab === 2
                    property bool made: wanted
                    onWantedChanged: if (wanted) made = true
                    model: made ? 1 : 0
                    delegate: PortfolioTab {
                        visible: panel.tab === 2
                        Layout.fillWidth: true
                        portfolio: root.portfolio
                        wide: root.wide
                        dialog: infoDialog
                    }
                }
            }
        }

        PullToRefresh {
            flickable: page
            anchors.fill: page
            refreshing: panel.loading
            onRefresh: panel.reload()
        }
    }

    DateRangePickerDialog {
        id: rangePicker
        objectName: "rangePicker"
        firstDate: panel.firstDate
        lastDate: panel.lastDate
        onPicked: (start, end) => panel.pickRange(start, end)
    }

    // The explanation of a card.
    FinanceInfoDialog {
        id: infoDialog
        objectName: "infoDialog"
    }
}
