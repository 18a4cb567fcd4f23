pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The finance panel's "Kapital": the cash, the money lent out and the
// portfolio with the capital's use, the expected returns, the collateral,
// the profitability and the capital's sources (the depositors).
ColumnLayout {
    id: tab
    objectName: "capitalTab"
    required property financeCapitalTab capital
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
            model: tab.capital.heroes
            delegate: FinanceFigureCard {
                required property var modelData
                required property int index
                wide: tab.wide
                dialog: tab.dialog
                fig: modelData
                iconName: ["account_balance_wallet", "autorenew", "pie_chart"][index]
            }
        }
        AppCard {
            id: useCard
            objectName: "utilizationCard"
            readonly property financeCard use: tab.capital.utilization
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            padding: 16
            ColumnLayout {
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    AppIcon { name: "speed"; size: 24; color: App.brandAmber }
                    Item { Layout.fillWidth: true }
                    FinanceInfoButton {
                        dialog: tab.dialog
                        info: tab.wide ? useCard.use.infoWide : useCard.use.infoNarrow
                    }
                }
                RowLayout {
                    spacing: 2
                    Label {
                        objectName: "utilizationValue"
                        text: useCard.use.value
                        textFormat: Text.PlainText
                        font.pixelSize: Type.figure
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        text: "%"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        color: App.subtextColor
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 8
                    radius: 4
                    color: App.divider
                    Rectangle {
                        objectName: "utilizationBar"
                        width: parent.width * useCard.use.fraction
                        height: parent.height
                        radius: 4
                        color: useCard.use.color
                    }
                }
                FinanceCaption { text: useCard.use.caption }
            }
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: tab.wide ? 5 : 1
        columnSpacing: 16
        rowSpacing: 16

        AppCard {
            objectName: "forecastCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.columnSpan: tab.wide ? 3 : 1
            Layout.preferredWidth: 3
            ColumnLayout {
                spacing: 12
                FinanceCardTitle {
                    dialog: tab.dialog
                    text: "Gözlənilən geri dönüş"
                    info: "Aktiv müqavilələrin ödəniş qrafikinə əsasən növbəti 30, 60 və 90 gün ərzində gözlənilən pul axını. Bu proqnoz müştərilərin vaxtında ödəyəcəyini fərz edir — gecikmiş borclar ayrıca göstərilir."
                }
                Repeater {
                    model: tab.capital.forecast
                    delegate: FinanceAmountLine {
                        required property var modelData
                        required property int index
                        objectName: "forecast" + index
                        entry: modelData
                        dot: true
                    }
                }
                Divider { }
                FinanceAmountLine {
                    objectName: "overdueLine"
                    entry: tab.capital.overdue
                    dot: true
                }
            }
        }

        AppCard {
            id: collateralCard
            objectName: "collateralCard"
            readonly property financeCollateral info: tab.capital.collateral
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.columnSpan: tab.wide ? 2 : 1
            Layout.preferredWidth: 2
            ColumnLayout {
                spacing: 10
                FinanceCardTitle {
                    dialog: tab.dialog
                    text: "Girov təminatı"
                    info: "Bütün aktiv müqavilələrdəki girovların cari bazar dəyəri. Təminat nisbəti girov dəyərinin dövriyyədəki pula nisbətidir — 100%-dən yuxarı olmalıdır. Aşağı düşərsə, girovlar borcu tam örtmür — risk artır."
                }
                FinanceBigValue {
                    objectName: "collateralValue"
                    text: collateralCard.info.value
                    color: App.textColor
                    horizontalAlignment: Text.AlignHCenter
                }
                FinanceCaption { text: "Ümumi girov dəyəri"; horizontalAlignment: Text.AlignHCenter }
                Divider { }
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Label {
                            objectName: "coverageValue"
                            Layout.alignment: Qt.AlignHCenter
                            text: collateralCard.info.coverage
                            textFormat: Text.PlainText
                            font.pixelSize: Type.titleLarge
                            font.weight: Font.Bold
                            color: collateralCard.info.coverageColor
                        }
                        FinanceCaption { text: "Təminat nisbəti"; horizontalAlignment: Text.AlignHCenter }
                    }
                    Rectangle { implicitWidth: 1; Layout.fillHeight: true; color: App.divider }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Label {
                            objectName: "activeCount"
                            Layout.alignment: Qt.AlignHCenter
                            text: collateralCard.info.active
                            textFormat: Text.PlainText
                            font.pixelSize: Type.titleLarge
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        FinanceCaption { text: "Aktiv kredit"; horizontalAlignment: Text.AlignHCenter }
                    }
                }
            }
        }
    }

    AppCard {
        objectName: "profitabilityCard"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 12
            FinanceCardTitle {
                dialog: tab.dialog
                text: "Rentabellik"
                info: "ROI (Return on Investment) — verilmiş kreditdən gözlənilən ümumi gəlir faizi. Orta gəlirlilik — hər müqavilədən orta gözlənilən qazanc. Xalis gəlir — bu ay alınan ödənişlər minus xərclər."
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: tab.capital.profit
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        objectName: modelData.objectName
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: tileColumn.implicitHeight + 24
                        radius: 12
                        color: App.tint(tile.modelData.color, 0.08)
                        border.width: 1
                        border.color: App.tint(tile.modelData.color, 0.4)
                        ColumnLayout {
                            id: tileColumn
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 4
                            FinanceBigValue {
                                objectName: tile.objectName + "Value"
                                text: tile.modelData.value
                                color: tile.modelData.color
                                font.pixelSize: Type.headline
                            }
                            FinanceCaption { text: tile.modelData.caption }
                        }
                    }
                }
            }
        }
    }

    AppCard {
        id: sourcesCard
        objectName: "capitalSourcesCard"
        readonly property financeSources sources: tab.capital.sources
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            FinanceCardTitle {
                dialog: tab.dialog
                text: "Kapital mənbələri"
                subtitle: sourcesCard.sources.subtitle
                info: "Rorozuva pul qoyan şəxslər — dövriyyə kapitalının mənbəyi. Bu şəxslər depozit modulu ilə pul gətirir, rorozuv həmin pulu kredit olaraq dövriyyəyə buraxır. Faiz borcu — depozitçilərə ödənməli olan gəlir payı."
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: band.implicitHeight + 24
                radius: 12
                color: App.tint(App.financeViolet, 0.08)
                RowLayout {
                    id: band
                    anchors.fill: parent
                    anchors.margins: 12
                    Repeater {
                        model: [
                            { caption: "Cəmi depozit", value: sourcesCard.sources.total, tone: 0 },
                            { caption: "Faiz borcu", value: sourcesCard.sources.interest, tone: 1 },
                            { caption: "Ümumi öhdəlik", value: sourcesCard.sources.obligation, tone: 2 }
                        ]
                        delegate: ColumnLayout {
                            id: bandCell
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 2
                            Label {
                                objectName: "sourcesBand" + bandCell.index
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: bandCell.modelData.value
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Bold
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                color: bandCell.modelData.tone === 0 ? App.financeViolet
                                     : bandCell.modelData.tone === 1 ? App.dangerRed : App.textColor
                            }
                            FinanceCaption { text: bandCell.modelData.caption; horizontalAlignment: Text.AlignHCenter }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: sourcesCard.sources.rows.length > 0
                FinanceHeadCell { text: "Şəxs"; parts: 3 }
                FinanceHeadCell { text: "Depozit"; horizontalAlignment: Text.AlignRight }
                FinanceHeadCell { text: "Faiz borcu"; horizontalAlignment: Text.AlignRight }
                FinanceHeadCell { text: "Pay"; horizontalAlignment: Text.AlignRight; Layout.fillWidth: false; Layout.preferredWidth: 48 }
            }
            Repeater {
                model: sourcesCard.sources.rows
                delegate: RowLayout {
                    id: depositor
                    required property var modelData
                    required property int index
                    objectName: "depositor" + index
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: depositor.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.body
                            color: App.textColor
                        }
                        Label {
                            visible: text !== ""
                            text: depositor.modelData.rate
                            textFormat: Text.PlainText
                            font.pixelSize: Type.tiny
                            color: App.subtextColor
                        }
                    }
                    FinanceCell { text: depositor.modelData.balance; color: App.financeViolet }
                    FinanceCell {
                        text: depositor.modelData.interest
                        color: depositor.modelData.interestDue ? App.dangerRed : App.subtextColor
                    }
                    FinanceCell { text: depositor.modelData.share; Layout.fillWidth: false; Layout.preferredWidth: 48 }
                }
            }
            FinanceCaption {
                objectName: "noDeposits"
                visible: sourcesCard.sources.rows.length === 0
                text: "Depozit yoxdur"
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
