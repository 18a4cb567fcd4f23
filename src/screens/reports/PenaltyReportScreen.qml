pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The late fees of a period, contract by contract: owed at its start,
// accrued, collected, written off and owed at its end.
Item {
    id: root
    objectName: "PenaltyReportScreen"

    PenaltyReportState {
        id: screenState
        objectName: "penaltyState"
    }

    Flickable {
        id: list
        objectName: "penaltyList"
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
                icon: "gavel"
                iconColor: App.errorRed
                title: "Dəbbə pulu hesabatı"
                subtitle: "Gecikmə cərimələrinin hərəkəti"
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

                ColumnLayout {
                    objectName: "reportContent"
                    width: parent.width
                    spacing: 14

                    ReportCards {
                        Layout.fillWidth: true
                        cards: screenState.cards
                    }

                    ReportEmptyCard {
                        Layout.fillWidth: true
                        visible: screenState.rows.count === 0
                        icon: "check_circle"
                        iconColor: screenState.emptyColor
                        text: "Bu dövrdə dəbbə pulu yoxdur"
                    }

                    ReportTable {
                        flickable: list
                        objectName: "penaltyTable"
                        Layout.fillWidth: true
                        visible: screenState.rows.count > 0
                        columns: screenState.columns
                        rows: screenState.rows
                        totals: screenState.totals
                        wrap: true
                        lineColor: App.reportLine
                    }
                }
            }
        }
    }
}
