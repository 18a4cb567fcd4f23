pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The finance panel's "Pul axını": the period's money in and out, the net
// income, the monthly payments, the credits' expected return and the cash
// desk's rows of the period.
ColumnLayout {
    id: tab
    objectName: "flowTab"
    required property financeFlowTab flow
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
            model: tab.flow.metrics
            delegate: FinanceFigureCard {
                required property var modelData
                required property int index
                wide: tab.wide
                dialog: tab.dialog
                fig: modelData
                iconName: ["south_west", "north_east", "receipt_long", "percent"][index]
            }
        }
    }

    Rectangle {
        id: banner
        objectName: "netIncomeCard"
        readonly property financeNet net: tab.flow.net
        Layout.fillWidth: true
        implicitHeight: bannerRow.implicitHeight + 40
        radius: 22
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: banner.net.from }
            GradientStop { position: 1; color: banner.net.to }
        }
        RowLayout {
            id: bannerRow
            anchors.fill: parent
            anchors.margins: 20
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                RowLayout {
                    Label {
                        text: banner.net.title
                        textFormat: Text.PlainText
                        font.pixelSize: Type.body
                        color: App.bannerSubtext
                    }
                    ToolButton {
                        objectName: "netInfo"
                        Accessible.name: "Ətraflı"
                        implicitWidth: 28
                        implicitHeight: 28
                        padding: 2
                        contentItem: AppIcon { name: "info_outline"; size: 16; color: App.onFilled }
                        onClicked: tab.dialog.show(banner.net.info, false)
                    }
                }
                FinanceBigValue {
                    objectName: "netIncomeValue"
                    text: banner.net.value
                    color: App.onFilled
                    font.pixelSize: Type.display
                }
            }
            ColumnLayout {
                spacing: 4
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: banner.net.in
                    textFormat: Text.PlainText
                    font.pixelSize: Type.label
                    color: App.bannerSubtext
                }
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: banner.net.out
                    textFormat: Text.PlainText
                    font.pixelSize: Type.label
                    color: App.bannerSubtext
                }
            }
        }
    }

    AppCard {
        objectName: "monthlyChart"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 8
            FinanceCardTitle {
                dialog: tab.dialog
                text: "Aylıq pul axını"
                info: "Son 6 ay ərzində müştərilərdən alınan ödənişlərin trendi. Yüksələn trend rorozuvın sağlam böyüdüyünü göstərir."
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: 200
                FinanceCaption {
                    objectName: "noMonthly"
                    anchors.centerIn: parent
                    width: implicitWidth
                    visible: tab.flow.chartLabels.length === 0
                    text: "Məlumat yoxdur"
                }
                MonthlyChart {
                    objectName: "monthlyPlot"
                    anchors.fill: parent
                    visible: tab.flow.chartLabels.length > 0
                    values: tab.flow.chartValues
                    labels: tab.flow.chartLabels
                }
            }
        }
    }

    AppCard {
        objectName: "returnCard"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 12
            FinanceCardTitle {
                dialog: tab.dialog
                text: "Kreditin geri dönüşü"
                info: "Verilən kredit — müştərilərə verilmiş əsas borc cəmi.\nGözlənilən geri dönüş — əsas borc + faiz (ümumi alınacaq).\nGözlənilən qazanc — faiz gəliri (geri dönüş minus verilən kredit).\n\nBu rəqəmlər yalnız aktiv müqavilələr üçündür."
            }
            Repeater {
                model: tab.flow.returns
                delegate: FinanceAmountLine {
                    required property var modelData
                    required property int index
                    objectName: "return" + index
                    entry: modelData
                }
            }
            Divider { }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: tab.flow.profit.label
                    textFormat: Text.PlainText
                    font.pixelSize: Type.body
                    font.weight: Font.Bold
                    color: App.textColor
                }
                Label {
                    objectName: "expectedProfitValue"
                    text: tab.flow.profit.value
                    textFormat: Text.PlainText
                    font.pixelSize: Type.bodyLarge
                    font.weight: Font.Bold
                    color: tab.flow.profit.color
                }
            }
        }
    }

    AppCard {
        id: cashCard
        objectName: "cashRowsCard"
        readonly property financeCashCard cash: tab.flow.cash
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            FinanceCardTitle {
                dialog: tab.dialog
                text: cashCard.cash.title
                info: "Seçilmiş dövrdə kassadan keçən bütün əməliyyatlar — daxil olan ödənişlər və çıxışlar."
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: [
                        { caption: "Açılış", value: cashCard.cash.opening, closing: false },
                        { caption: "Bağlanış", value: cashCard.cash.closing, closing: true }
                    ]
                    delegate: Rectangle {
                        id: drawerBox
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.column: index * 2
                        implicitHeight: drawerColumn.implicitHeight + 20
                        radius: 12
                        color: App.fieldFill
                        border.width: 1
                        border.color: App.fieldBorder
                        ColumnLayout {
                            id: drawerColumn
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 2
                            Label {
                                objectName: drawerBox.modelData.closing ? "closingValue" : "openingValue"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: drawerBox.modelData.value
                                textFormat: Text.PlainText
                                font.pixelSize: Type.title
                                font.weight: Font.Bold
                                color: drawerBox.modelData.closing ? cashCard.cash.closingColor : App.textColor
                            }
                            FinanceCaption { text: drawerBox.modelData.caption; horizontalAlignment: Text.AlignHCenter }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: cashCard.cash.rows.length > 0
                FinanceHeadCell { text: "Tarix" }
                FinanceHeadCell { text: "Təsvir"; parts: 3 }
                FinanceHeadCell { text: "Məbləğ"; horizontalAlignment: Text.AlignRight }
            }
            Repeater {
                model: cashCard.cash.rows
                delegate: RowLayout {
                    id: cashRow
                    required property var modelData
                    required property int index
                    objectName: "cashRow" + index
                    Layout.fillWidth: true
                    FinanceCell { text: cashRow.modelData.date; horizontalAlignment: Text.AlignLeft; color: App.subtextColor }
                    FinanceCell { text: cashRow.modelData.text; parts: 3; horizontalAlignment: Text.AlignLeft }
                    FinanceCell {
                        objectName: cashRow.objectName + "Amount"
                        text: cashRow.modelData.amount
                        color: cashRow.modelData.color
                        font.weight: Font.Bold
                    }
                }
            }
            FinanceCaption {
                objectName: "noCashRows"
                visible: cashCard.cash.rows.length === 0
                text: "Bu dövrdə hərəkət yoxdur"
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
