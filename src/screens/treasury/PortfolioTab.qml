pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The finance panel's "Portfel": the customers, contracts, credit and
// income in tiles, and each customer's credit, what is left of it, its
// income and how much of it is paid.
ColumnLayout {
    id: tab
    objectName: "portfolioTab"
    required property financePortfolioTab portfolio
    // The window is wide: more cards side by side.
    property bool wide: false
    required property FinanceInfoDialog dialog
    spacing: 16

    GridLayout {
        Layout.fillWidth: true
        columns: tab.wide ? 4 : 2
        columnSpacing: 16
        rowSpacing: 16
        Repeater {
            model: tab.portfolio.tiles
            delegate: FinanceFigureCard {
                required property var modelData
                required property int index
                wide: tab.wide
                dialog: tab.dialog
                fig: modelData
                withInfo: tab.wide
                iconName: ["people", "description", "payments", "trending_up"][index]
            }
        }
    }

    AppCard {
        objectName: "customerTable"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            FinanceCardTitle {
                dialog: tab.dialog
                text: tab.portfolio.title
                info: "Hər müştəriyə verilmiş kredit, ödəniş durumu və gözlənilən gəlir. Ən çox borcu olan müştərilər yuxarıda göstərilir. Qırmızı nöqtə — gecikmiş ödənişi olan müştəri."
            }
            RowLayout {
                Layout.fillWidth: true
                visible: tab.portfolio.rows.length > 0
                FinanceHeadCell { text: "Müştəri"; parts: 3 }
                FinanceHeadCell { text: "Kredit"; horizontalAlignment: Text.AlignRight }
                // What is left of the contracts without the late fees, as the
                // contract page's "Qalıq borc".
                FinanceHeadCell { objectName: "remainingHead"; text: "Qalıq borc"; horizontalAlignment: Text.AlignRight }
                FinanceHeadCell { text: "Gəlir"; horizontalAlignment: Text.AlignRight }
                Item { implicitWidth: 44 }
            }
            Repeater {
                model: tab.portfolio.rows
                delegate: RowLayout {
                    id: customer
                    required property var modelData
                    required property int index
                    objectName: "customerRow" + index
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        spacing: 6
                        // The dot's place is kept in every row, so
                        // that the names start at one x.
                        Item {
                            implicitWidth: 8
                            implicitHeight: 8
                            Rectangle {
                                objectName: customer.objectName + "Dot"
                                visible: customer.modelData.overdue
                                anchors.fill: parent
                                radius: 4
                                color: App.alertRed
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: customer.objectName + "Name"
                                Layout.fillWidth: true
                                text: customer.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.body
                                color: App.textColor
                            }
                            Label {
                                text: customer.modelData.count
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                color: App.subtextColor
                            }
                        }
                    }
                    FinanceCell { text: customer.modelData.credit }
                    FinanceCell {
                        text: customer.modelData.remaining
                        color: customer.modelData.overdue ? App.alertRed : App.textColor
                    }
                    FinanceCell { text: customer.modelData.income; color: App.financeGreen }
                    PaidRing {
                        objectName: customer.objectName + "Ring"
                        Layout.leftMargin: 8
                        fraction: customer.modelData.fraction
                        text: customer.modelData.percent
                        tint: customer.modelData.ringColor
                    }
                }
            }
            FinanceCaption {
                objectName: "noCustomers"
                visible: tab.portfolio.rows.length === 0
                text: "Aktiv kredit yoxdur"
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
