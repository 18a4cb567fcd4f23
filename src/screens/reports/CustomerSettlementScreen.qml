pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The customers' settlements of a period: all customers, or the ledger of
// the customer whose line was tapped.
Item {
    id: root
    objectName: "CustomerSettlementScreen"

    CustomerSettlementState {
        id: screenState
        objectName: "settlementState"
    }

    Flickable {
        id: list
        objectName: "settlementList"
        anchors.fill: parent
        anchors.margins: 16
        clip: true
        contentHeight: page.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: page
            width: list.width
            spacing: 14

            ReportHeading {
                Layout.fillWidth: true
                icon: "receipt_long"
                iconColor: screenState.sky
                title: "Ümumi hesablaşmalar"
                subtitle: screenState.subtitle
                showBack: screenState.customerSelected
                onBack: screenState.clearCustomer()
                onRefresh: screenState.reload()
            }

            ReportPeriodCard {
                Layout.fillWidth: true
                report: screenState
            }

            PagePhases {
                Layout.fillWidth: true
                fitsContent: true
                loadState: screenState
                lineMargin: 0
                spinnerColor: App.brandAmber
                emptyText: "Məlumat yüklənmədi"
                emptyObjectName: "noReportText"
                emptyShown: !loadingShown && screenState.view === ""
                contentShown: !loadingShown && screenState.view !== ""

                ColumnLayout {
                    objectName: "reportContent"
                    width: parent.width
                    spacing: 14

                    AppCard {
                        objectName: "customerCard"
                        Layout.fillWidth: true
                        visible: screenState.view === "ledger"
                        padding: 14
                        radius: 18
                        RowLayout {
                            spacing: 12
                            AppIcon { name: "person"; size: 26; color: App.brandAmber }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "customerName"
                                    Layout.fillWidth: true
                                    text: screenState.customerName
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "customerPhone"
                                    visible: text.length > 0
                                    text: screenState.customerPhone
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.caption
                                    color: App.subtextColor
                                }
                            }
                        }
                    }

                    ReportCards {
                        Layout.fillWidth: true
                        cards: screenState.cards
                    }

                    ReportEmptyCard {
                        Layout.fillWidth: true
                        visible: screenState.rows.count === 0
                        icon: screenState.emptyIcon
                        text: screenState.emptyText
                    }

                    ReportTable {
                        flickable: list
                        objectName: "settlementTable"
                        Layout.fillWidth: true
                        visible: screenState.rows.count > 0
                        columns: screenState.columns
                        rows: screenState.rows
                        totals: screenState.totals
                        tappable: screenState.view === "summary"
                        lineColor: App.reportLine
                        onRowTapped: (index) => screenState.selectCustomer(index)
                    }

                    Rectangle {
                        objectName: "penaltyBanner"
                        Layout.fillWidth: true
                        visible: screenState.penaltyText.length > 0
                        implicitHeight: bannerRow.implicitHeight + 24
                        radius: 14
                        color: App.tint(screenState.violet, 0.08)
                        border.width: 1
                        border.color: App.tint(screenState.violet, 0.4)
                        RowLayout {
                            id: bannerRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10
                            AppIcon { name: "gavel"; size: 20; color: screenState.violet }
                            Label {
                                Layout.fillWidth: true
                                text: screenState.penaltyText
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                color: screenState.violet
                            }
                        }
                    }
                }
            }
        }
    }
}
