pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The owner's finance panel: the period card, the tab bar and the cards of
// the chosen tab ("Kapital", "Pul axını", "Portfel"). Every figure, text and
// colour comes from TreasuryState.
Item {
    id: root
    objectName: "TreasuryScreen"

    TreasuryState {
        id: panel
        objectName: "treasuryState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property var capital: panel.capital
    readonly property var flow: panel.flow
    readonly property var portfolio: panel.portfolio

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: panel.phase === LoadState.Loading
        running: visible
        Material.accent: App.brandAmber
    }

    // ---- pieces of the cards

    component InfoButton: ToolButton {
        id: infoButton
        property string info
        property color tint: App.subtextColor
        implicitWidth: 32
        implicitHeight: 32
        padding: 4
        contentItem: AppIcon { name: "info_outline"; size: 18; color: infoButton.tint }
        onClicked: infoDialog.show(infoButton.info, true)
    }

    component CardTitle: RowLayout {
        id: cardTitle
        property string text
        property string subtitle
        property string info
        Layout.fillWidth: true
        spacing: 8
        Label {
            text: cardTitle.text
            textFormat: Text.PlainText
            font.pixelSize: Type.title
            font.weight: Font.Bold
            color: App.textColor
            elide: Text.ElideRight
            Layout.fillWidth: cardTitle.subtitle === ""
        }
        Label {
            visible: cardTitle.subtitle !== ""
            Layout.fillWidth: true
            text: cardTitle.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Type.label
            color: App.subtextColor
        }
        InfoButton { info: cardTitle.info }
    }

    component BigValue: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: Type.figure
        font.weight: Font.Bold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        elide: Text.ElideNone
    }

    component Caption: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: Type.label
        color: App.subtextColor
        elide: Text.ElideRight
    }

    // A figure card: icon and explanation, the value large, the caption.
    component FigureCard: AppCard {
        id: figure
        property var fig: ({})
        property string iconName
        property bool withInfo: true
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        // As tall as the others of its row.
        Layout.fillHeight: true
        objectName: figure.fig.objectName
        padding: 16
        ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    color: App.tint(figure.fig.color, 0.12)
                    AppIcon { anchors.centerIn: parent; name: figure.iconName; size: 20; color: figure.fig.color }
                }
                Item { Layout.fillWidth: true }
                InfoButton {
                    visible: figure.withInfo
                    info: root.wide ? figure.fig.infoWide : figure.fig.infoNarrow
                }
            }
            BigValue {
                objectName: figure.objectName + "Value"
                text: figure.fig.value
                color: figure.fig.color
            }
            Caption { text: figure.fig.caption; wrapMode: Text.Wrap; maximumLineCount: 2 }
        }
    }

    // A label on the left, an amount on the right.
    component AmountLine: RowLayout {
        id: amountLine
        property var entry: ({})
        property bool dot: false
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            visible: amountLine.dot
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: amountLine.entry.color
        }
        Label {
            Layout.fillWidth: true
            text: amountLine.entry.label
            textFormat: Text.PlainText
            font.pixelSize: Type.body
            font.weight: amountLine.entry.bold ? Font.Bold : Font.Normal
            color: amountLine.entry.bold ? (amountLine.dot ? amountLine.entry.color : App.textColor) : App.subtextColor
            elide: Text.ElideRight
        }
        Label {
            objectName: amountLine.objectName + "Value"
            text: amountLine.entry.value
            textFormat: Text.PlainText
            font.pixelSize: Type.bodyLarge
            font.weight: Font.Bold
            color: amountLine.entry.plain ? App.textColor : amountLine.entry.color
        }
    }

    // A header band of a table.
    component HeadCell: Label {
        property int parts: 2
        Layout.fillWidth: true
        Layout.preferredWidth: parts
        textFormat: Text.PlainText
        font.pixelSize: Type.caption
        font.weight: Font.Bold
        color: App.subtextColor
        elide: Text.ElideRight
    }

    component Cell: Label {
        property int parts: 2
        Layout.fillWidth: true
        Layout.preferredWidth: parts
        textFormat: Text.PlainText
        font.pixelSize: Type.label
        color: App.textColor
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight
    }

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

    Flickable {
        id: page
        objectName: "treasuryPage"
        anchors.fill: parent
        visible: panel.phase !== LoadState.Loading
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
                        InfoButton {
                            objectName: "periodInfo"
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

            // ---- "Kapital"
            ColumnLayout {
                objectName: "capitalTab"
                visible: panel.tab === 0
                Layout.fillWidth: true
                spacing: 16

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 4 : 2
                    columnSpacing: 16
                    rowSpacing: 16
                    Repeater {
                        model: root.capital.heroes
                        delegate: FigureCard {
                            required property var modelData
                            required property int index
                            fig: modelData
                            iconName: ["account_balance_wallet", "autorenew", "pie_chart"][index]
                        }
                    }
                    AppCard {
                        id: useCard
                        objectName: "utilizationCard"
                        readonly property var use: root.capital.utilization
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
                                InfoButton { info: root.wide ? useCard.use.infoWide : useCard.use.infoNarrow }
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
                            Caption { text: useCard.use.caption }
                        }
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 5 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    AppCard {
                        objectName: "forecastCard"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.columnSpan: root.wide ? 3 : 1
                        Layout.preferredWidth: 3
                        ColumnLayout {
                            spacing: 12
                            CardTitle {
                                text: "Gözlənilən geri dönüş"
                                info: "Aktiv müqavilələrin ödəniş qrafikinə əsasən növbəti 30, 60 və 90 gün ərzində gözlənilən pul axını. Bu proqnoz müştərilərin vaxtında ödəyəcəyini fərz edir — gecikmiş borclar ayrıca göstərilir."
                            }
                            Repeater {
                                model: root.capital.forecast
                                delegate: AmountLine {
                                    required property var modelData
                                    required property int index
                                    objectName: "forecast" + index
                                    entry: modelData
                                    dot: true
                                }
                            }
                            Divider { }
                            AmountLine {
                                objectName: "overdueLine"
                                entry: root.capital.overdue
                                dot: true
                            }
                        }
                    }

                    AppCard {
                        id: collateralCard
                        objectName: "collateralCard"
                        readonly property var info: root.capital.collateral
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.columnSpan: root.wide ? 2 : 1
                        Layout.preferredWidth: 2
                        ColumnLayout {
                            spacing: 10
                            CardTitle {
                                text: "Girov təminatı"
                                info: "Bütün aktiv müqavilələrdəki girovların cari bazar dəyəri. Təminat nisbəti girov dəyərinin dövriyyədəki pula nisbətidir — 100%-dən yuxarı olmalıdır. Aşağı düşərsə, girovlar borcu tam örtmür — risk artır."
                            }
                            BigValue {
                                objectName: "collateralValue"
                                text: collateralCard.info.value
                                color: App.textColor
                                horizontalAlignment: Text.AlignHCenter
                            }
                            Caption { text: "Ümumi girov dəyəri"; horizontalAlignment: Text.AlignHCenter }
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
                                    Caption { text: "Təminat nisbəti"; horizontalAlignment: Text.AlignHCenter }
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
                                    Caption { text: "Aktiv kredit"; horizontalAlignment: Text.AlignHCenter }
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
                        CardTitle {
                            text: "Rentabellik"
                            info: "ROI (Return on Investment) — verilmiş kreditdən gözlənilən ümumi gəlir faizi. Orta gəlirlilik — hər müqavilədən orta gözlənilən qazanc. Xalis gəlir — bu ay alınan ödənişlər minus xərclər."
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            Repeater {
                                model: root.capital.profit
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
                                        BigValue {
                                            objectName: tile.objectName + "Value"
                                            text: tile.modelData.value
                                            color: tile.modelData.color
                                            font.pixelSize: Type.headline
                                        }
                                        Caption { text: tile.modelData.caption }
                                    }
                                }
                            }
                        }
                    }
                }

                AppCard {
                    id: sourcesCard
                    objectName: "capitalSourcesCard"
                    readonly property var sources: root.capital.sources
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 10
                        CardTitle {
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
                                        Caption { text: bandCell.modelData.caption; horizontalAlignment: Text.AlignHCenter }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: sourcesCard.sources.rows.length > 0
                            HeadCell { text: "Şəxs"; parts: 3 }
                            HeadCell { text: "Depozit"; horizontalAlignment: Text.AlignRight }
                            HeadCell { text: "Faiz borcu"; horizontalAlignment: Text.AlignRight }
                            HeadCell { text: "Pay"; horizontalAlignment: Text.AlignRight; Layout.fillWidth: false; Layout.preferredWidth: 48 }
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
                                Cell { text: depositor.modelData.balance; color: App.financeViolet }
                                Cell {
                                    text: depositor.modelData.interest
                                    color: depositor.modelData.interestDue ? App.dangerRed : App.subtextColor
                                }
                                Cell { text: depositor.modelData.share; Layout.fillWidth: false; Layout.preferredWidth: 48 }
                            }
                        }
                        Caption {
                            objectName: "noDeposits"
                            visible: sourcesCard.sources.rows.length === 0
                            text: "Depozit yoxdur"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }

            // ---- "Pul axını"
            // Made when first shown and kept after (the body keeps its indentation).
            Repeater {
                readonly property bool wanted: panel.tab === 1
                property bool made: wanted
                onWantedChanged: if (wanted) made = true
                model: made ? 1 : 0
                delegate: ColumnLayout {
                visible: panel.tab === 1
                Layout.fillWidth: true
                objectName: "flowTab"
                spacing: 16

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 4 : 2
                    columnSpacing: 16
                    rowSpacing: 16
                    Repeater {
                        model: root.flow.metrics
                        delegate: FigureCard {
                            required property var modelData
                            required property int index
                            fig: modelData
                            iconName: ["south_west", "north_east", "receipt_long", "percent"][index]
                        }
                    }
                }

                Rectangle {
                    id: banner
                    objectName: "netIncomeCard"
                    readonly property var net: root.flow.net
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
                                    implicitWidth: 28
                                    implicitHeight: 28
                                    padding: 2
                                    contentItem: AppIcon { name: "info_outline"; size: 16; color: App.onFilled }
                                    onClicked: infoDialog.show(banner.net.info, false)
                                }
                            }
                            BigValue {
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
                        CardTitle {
                            text: "Aylıq pul axını"
                            info: "Son 6 ay ərzində müştərilərdən alınan ödənişlərin trendi. Yüksələn trend rorozuvın sağlam böyüdüyünü göstərir."
                        }
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: 200
                            Caption {
                                objectName: "noMonthly"
                                anchors.centerIn: parent
                                width: implicitWidth
                                visible: root.flow.chartLabels.length === 0
                                text: "Məlumat yoxdur"
                            }
                            MonthlyChart {
                                objectName: "monthlyChart"
                                anchors.fill: parent
                                visible: root.flow.chartLabels.length > 0
                                series: panel.monthly
                                labels: root.flow.chartLabels
                                ceiling: root.flow.chartTop
                            }
                        }
                    }
                }

                AppCard {
                    objectName: "returnCard"
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 12
                        CardTitle {
                            text: "Kreditin geri dönüşü"
                            info: "Verilən kredit — müştərilərə verilmiş əsas borc cəmi.\nGözlənilən geri dönüş — əsas borc + faiz (ümumi alınacaq).\nGözlənilən qazanc — faiz gəliri (geri dönüş minus verilən kredit).\n\nBu rəqəmlər yalnız aktiv müqavilələr üçündür."
                        }
                        Repeater {
                            model: root.flow.returns
                            delegate: AmountLine {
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
                                text: root.flow.profit.label
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Label {
                                objectName: "expectedProfitValue"
                                text: root.flow.profit.value
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Bold
                                color: root.flow.profit.color
                            }
                        }
                    }
                }

                AppCard {
                    id: cashCard
                    objectName: "cashRowsCard"
                    readonly property var cash: root.flow.cash
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 10
                        CardTitle {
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
                                        Caption { text: drawerBox.modelData.caption; horizontalAlignment: Text.AlignHCenter }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: cashCard.cash.rows.length > 0
                            HeadCell { text: "Tarix" }
                            HeadCell { text: "Təsvir"; parts: 3 }
                            HeadCell { text: "Məbləğ"; horizontalAlignment: Text.AlignRight }
                        }
                        Repeater {
                            model: cashCard.cash.rows
                            delegate: RowLayout {
                                id: cashRow
                                required property var modelData
                                required property int index
                                objectName: "cashRow" + index
                                Layout.fillWidth: true
                                Cell { text: cashRow.modelData.date; horizontalAlignment: Text.AlignLeft; color: App.subtextColor }
                                Cell { text: cashRow.modelData.text; parts: 3; horizontalAlignment: Text.AlignLeft }
                                Cell {
                                    objectName: cashRow.objectName + "Amount"
                                    text: cashRow.modelData.amount
                                    color: cashRow.modelData.color
                                    font.weight: Font.Bold
                                }
                            }
                        }
                        Caption {
                            objectName: "noCashRows"
                            visible: cashCard.cash.rows.length === 0
                            text: "Bu dövrdə hərəkət yoxdur"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
            }

            // ---- "Portfel"
            // Made when first shown and kept after (the body keeps its indentation).
            Repeater {
                readonly property bool wanted: panel.tab === 2
                property bool made: wanted
                onWantedChanged: if (wanted) made = true
                model: made ? 1 : 0
                delegate: ColumnLayout {
                visible: panel.tab === 2
                Layout.fillWidth: true
                objectName: "portfolioTab"
                spacing: 16

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 4 : 2
                    columnSpacing: 16
                    rowSpacing: 16
                    Repeater {
                        model: root.portfolio.tiles
                        delegate: FigureCard {
                            required property var modelData
                            required property int index
                            fig: modelData
                            withInfo: root.wide
                            iconName: ["people", "description", "payments", "trending_up"][index]
                        }
                    }
                }

                AppCard {
                    objectName: "customerTable"
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 10
                        CardTitle {
                            text: root.portfolio.title
                            info: "Hər müştəriyə verilmiş kredit, ödəniş durumu və gözlənilən gəlir. Ən çox borcu olan müştərilər yuxarıda göstərilir. Qırmızı nöqtə — gecikmiş ödənişi olan müştəri."
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: root.portfolio.rows.length > 0
                            HeadCell { text: "Müştəri"; parts: 3 }
                            HeadCell { text: "Kredit"; horizontalAlignment: Text.AlignRight }
                            HeadCell { text: "Qalan borc"; horizontalAlignment: Text.AlignRight }
                            HeadCell { text: "Gəlir"; horizontalAlignment: Text.AlignRight }
                            Item { implicitWidth: 44 }
                        }
                        Repeater {
                            model: root.portfolio.rows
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
                                Cell { text: customer.modelData.credit }
                                Cell {
                                    text: customer.modelData.remaining
                                    color: customer.modelData.overdue ? App.alertRed : App.textColor
                                }
                                Cell { text: customer.modelData.income; color: App.financeGreen }
                                PaidRing {
                                    objectName: customer.objectName + "Ring"
                                    Layout.leftMargin: 8
                                    fraction: customer.modelData.fraction
                                    text: customer.modelData.percent
                                    tint: customer.modelData.ringColor
                                }
                            }
                        }
                        Caption {
                            objectName: "noCustomers"
                            visible: root.portfolio.rows.length === 0
                            text: "Aktiv kredit yoxdur"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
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

    DateRangePickerDialog {
        id: rangePicker
        objectName: "rangePicker"
        firstDate: panel.firstDate
        lastDate: panel.lastDate
        onPicked: (start, end) => panel.pickRange(start, end)
    }

    // The explanation of a card: "Məlumat" with its text, or the text alone.
    AppDialog {
        id: infoDialog
        objectName: "infoDialog"
        property string text
        property bool titled: true
        function show(text: string, titled: bool) {
            infoDialog.text = text
            infoDialog.titled = titled
            open()
        }
        topPadding: 20
        header: RowLayout {
            visible: infoDialog.titled
            spacing: 8
            Item { implicitWidth: 16 }
            AppIcon { name: "info"; size: 22; color: App.brandAmber }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 4
                text: "Məlumat"
                textFormat: Text.PlainText
                font.pixelSize: Type.titleLarge
                font.weight: Font.Bold
                color: App.textColor
            }
        }
        Label {
            objectName: "infoText"
            width: parent.width
            text: infoDialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.body
            color: App.textColor
        }
        footer: RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "infoClose"
                Layout.rightMargin: 12
                Layout.bottomMargin: 8
                text: "Bağla"
                flat: true
                onClicked: infoDialog.close()
            }
        }
    }
}
