pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The other income of a period: the total, the number of receipts and
// their average, the months' bars and the receipts.
Item {
    id: root
    objectName: "IncomeReportScreen"

    IncomeReportState {
        id: screenState
        objectName: "incomeState"
    }

    Flickable {
        id: list
        objectName: "incomeList"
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
                icon: "trending_up"
                iconColor: App.successGreen
                title: "Sair gəlirlər hesabatı"
                subtitle: "Əlavə gəlir mənbələri"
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

                    AppCard {
                        objectName: "monthlyCard"
                        Layout.fillWidth: true
                        visible: screenState.months.length > 0
                        radius: 18
                        ColumnLayout {
                            spacing: 10
                            Label {
                                text: "Aylıq dağılım"
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Repeater {
                                model: screenState.months
                                delegate: RowLayout {
                                    id: monthLine
                                    required property incomeMonth modelData
                                    required property int index
                                    objectName: "month_" + index
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Label {
                                        Layout.preferredWidth: 60
                                        text: monthLine.modelData.month
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.caption
                                        color: App.textColor
                                    }
                                    Rectangle {
                                        id: track
                                        Layout.fillWidth: true
                                        implicitHeight: 10
                                        radius: 5
                                        color: screenState.trackColor
                                        GradientPanel {
                                            objectName: "monthBar"
                                            visible: monthLine.modelData.share > 0
                                            width: track.width * monthLine.modelData.share
                                            height: parent.height
                                            radius: 5
                                            from: screenState.barFrom
                                            to: screenState.barTo
                                        }
                                    }
                                    Label {
                                        Layout.preferredWidth: 80
                                        horizontalAlignment: Text.AlignRight
                                        text: monthLine.modelData.amount
                                        textFormat: Text.PlainText
                                        elide: Text.ElideLeft
                                        font.pixelSize: Type.caption
                                        font.weight: Font.Bold
                                        color: App.textColor
                                    }
                                }
                            }
                        }
                    }

                    ReportEmptyCard {
                        Layout.fillWidth: true
                        visible: screenState.rows.count === 0
                        icon: "inbox"
                        text: "Bu dövrdə sair gəlir yoxdur"
                    }

                    ReportTable {
                        flickable: list
                        objectName: "incomeTable"
                        Layout.fillWidth: true
                        visible: screenState.rows.count > 0
                        columns: screenState.columns
                        rows: screenState.rows
                        totals: screenState.totals
                        lineColor: App.reportLine
                    }
                }
            }
        }
    }
}
