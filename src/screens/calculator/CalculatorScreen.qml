pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The loan calculator: the parameters, the figures LoanMath gives for them
// and the foldable schedule. Nothing is sent or stored.
Item {
    id: root
    objectName: "CalculatorScreen"

    CalculatorState {
        id: calc
        objectName: "calculatorState"
    }

    // One input: a label over the text, a leading sign; `highlight` draws it
    // in amber on an amber-tinted ground, `invalid` marks it in red.
    component CalcField: Rectangle {
        id: field
        property string label
        property string icon
        property bool highlight: false
        property bool invalid: false
        property alias text: input.text
        readonly property bool focused: input.activeFocus
        signal edited(string text)

        Layout.fillWidth: true
        implicitHeight: Math.max(52, inner.implicitHeight + 12)
        radius: 10
        color: highlight ? App.tint(App.brandAmber, 0.08) : App.formFill
        border.width: invalid || highlight || input.activeFocus ? 1.5 : 1
        border.color: invalid ? App.dangerRed : highlight || input.activeFocus ? App.brandAmber : App.formBorder

        TapHandler { onTapped: input.forceActiveFocus() }

        RowLayout {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            AppIcon {
                name: field.icon
                size: 20
                color: field.highlight ? App.brandAmber : App.subtextColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: field.label
                    elide: Text.ElideRight
                    font.pixelSize: Type.tiny
                    color: field.invalid ? App.dangerRed
                        : field.highlight || input.activeFocus ? App.brandAmber : App.subtextColor
                }
                TextField {
                    id: input
                    objectName: field.objectName + "Input"
                    Accessible.name: field.label
                    Layout.fillWidth: true
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 2
                    bottomPadding: 2
                    color: field.highlight ? App.brandAmber : App.textColor
                    font.pixelSize: Type.body
                    font.weight: field.highlight ? Font.DemiBold : Font.Normal
                    selectByMouse: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: field.edited(text)
                }
            }
        }
    }

    // One tile of the result card.
    component Kpi: Rectangle {
        id: kpi
        property var tile
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 70
        radius: 14
        color: App.formFill
        border.width: 1
        border.color: App.formBorder
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: kpi.tile.label
                elide: Text.ElideRight
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            Label {
                objectName: "kpiValue"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: kpi.tile.value
                textFormat: Text.PlainText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                font.pixelSize: Type.titleLarge
                font.weight: Font.Black
                color: kpi.tile.color
            }
        }
    }

    // One cell of the schedule table; the amounts' columns (from the third) align right.
    component Cell: TableCell {
        property int at: 0
        number: at >= 2
        font.pixelSize: Type.caption
    }

    component SectionTitle: Label {
        font.pixelSize: Type.title
        font.weight: Font.Bold
        color: App.textColor
    }

    Flickable {
        id: scroller
        objectName: "calculatorScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            width: Math.min(600, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            AppCard {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 12
                    SectionTitle { text: "Kredit parametrləri" }
                    CalcField {
                        objectName: "creditField"
                        label: "Kredit məbləği (₼)"
                        icon: "payments"
                        text: calc.credit
                        onEdited: (t) => calc.credit = t
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CalcField {
                            objectName: "rateField"
                            Layout.preferredWidth: 1
                            label: "İllik faiz (%)"
                            icon: "percent"
                            text: calc.rate
                            onEdited: (t) => calc.rate = t
                        }
                        CalcField {
                            objectName: "termField"
                            Layout.preferredWidth: 1
                            label: "Müddət (ay)"
                            icon: "calendar_month"
                            text: calc.term
                            onEdited: (t) => calc.term = t
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CalcField {
                            objectName: "commissionField"
                            label: "Komissiya"
                            icon: "receipt_long"
                            invalid: calc.commissionInvalid
                            text: calc.commission
                            onEdited: (t) => calc.commission = t
                        }
                        Rectangle {
                            objectName: "commissionSwitch"
                            implicitWidth: switchRow.implicitWidth + 8
                            implicitHeight: 44
                            radius: 12
                            color: App.formFill
                            border.width: 1
                            border.color: App.formBorder
                            Row {
                                id: switchRow
                                anchors.centerIn: parent
                                spacing: 4
                                Repeater {
                                    model: [
                                        { key: "money", text: "₼" },
                                        { key: "percent", text: "%" }
                                    ]
                                    delegate: AbstractButton {
                                        id: chip
                                        required property var modelData
                                        readonly property bool chosen: (modelData.key === "percent") === calc.percentMode
                                        objectName: "mode_" + modelData.key
                                        Accessible.name: modelData.key === "percent" ? "Faiz" : "Manat"
                                        width: 40
                                        height: 36
                                        onClicked: modelData.key === "percent" ? calc.choosePercent() : calc.chooseMoney()
                                        FocusRing { control: chip; radius: 12 }
                                        background: Rectangle {
                                            radius: 9
                                            color: chip.chosen ? App.brandAmber : "transparent"
                                            Behavior on color { ColorAnimation { duration: 200 } }
                                        }
                                        contentItem: Label {
                                            text: chip.modelData.text
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            font.pixelSize: Type.bodyLarge
                                            font.weight: Font.Bold
                                            color: chip.chosen ? App.onFilled : App.subtextColor
                                            Behavior on color { ColorAnimation { duration: 200 } }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "commissionInvalidText"
                        Layout.fillWidth: true
                        Layout.topMargin: -8
                        visible: calc.commissionInvalid
                        text: "Komissiya faizi 100-dən az olmalıdır"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.caption
                        color: App.dangerRed
                    }
                    CalcField {
                        objectName: "feeField"
                        label: "Zərgər xidməti (₼)"
                        icon: "diamond"
                        text: calc.appraiserFee
                        onEdited: (t) => calc.appraiserFee = t
                    }
                    CalcField {
                        objectName: "realField"
                        label: "Real verilən (₼)"
                        icon: "account_balance_wallet"
                        highlight: true
                        text: calc.real
                        onEdited: (t) => calc.real = t
                        onFocusedChanged: calc.realFocused = focused
                    }
                    Label {
                        Layout.topMargin: 4
                        text: "Girov məlumatları"
                        font.pixelSize: Type.body
                        font.weight: Font.DemiBold
                        color: App.textColor
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CalcField {
                            objectName: "weightField"
                            Layout.preferredWidth: 1
                            label: "Çəki (qr)"
                            icon: "scale"
                            text: calc.weight
                            onEdited: (t) => calc.weight = t
                        }
                        CalcField {
                            objectName: "priceField"
                            Layout.preferredWidth: 1
                            label: "1qr qiymət (₼)"
                            icon: "monetization_on"
                            text: calc.pricePerGram
                            onEdited: (t) => calc.pricePerGram = t
                        }
                    }
                    Button {
                        id: clearButton
                        objectName: "clearButton"
                        text: "Təmizlə"
                        Layout.fillWidth: true
                        flat: true
                        onClicked: calc.clear()
                        background: Rectangle {
                            implicitHeight: 44
                            radius: 12
                            color: clearButton.down ? App.fieldFill : "transparent"
                            border.width: 1
                            border.color: App.controlBorder
                        }
                        contentItem: Item {
                            implicitHeight: 24
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                AppIcon {
                                    name: "refresh"
                                    size: 20
                                    color: App.textColor
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Label {
                                    text: "Təmizlə"
                                    font.pixelSize: Type.body
                                    font.weight: Font.DemiBold
                                    color: App.textColor
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }
            }

            AppCard {
                objectName: "resultCard"
                Layout.fillWidth: true
                visible: calc.hasResult
                ColumnLayout {
                    spacing: 10
                    SectionTitle { text: "Hesablama nəticəsi" }
                    Repeater {
                        model: calc.kpiRows
                        delegate: RowLayout {
                            id: kpiRow
                            required property calculatorTileRow modelData
                            Layout.fillWidth: true
                            spacing: 10
                            Repeater {
                                model: kpiRow.modelData.tiles
                                delegate: Kpi {
                                    required property calculatorTile modelData
                                    objectName: "kpi_" + modelData.label
                                    tile: modelData
                                }
                            }
                        }
                    }
                }
            }

            AppCard {
                objectName: "scheduleCard"
                Layout.fillWidth: true
                visible: calc.hasResult
                padding: 0
                ColumnLayout {
                    spacing: 0
                    ItemDelegate {
                        id: scheduleHeader
                        objectName: "scheduleHeader"
                        focusPolicy: Qt.StrongFocus
                        text: calc.scheduleTitle
                        Layout.fillWidth: true
                        padding: 16
                        onClicked: calc.toggleSchedule()
                        background: Rectangle {
                            radius: 22
                            color: App.textColor
                            opacity: scheduleHeader.down ? 0.08 : scheduleHeader.hovered ? 0.03 : 0
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            AppIcon {
                                name: "table_chart"
                                size: 20
                                color: App.brandAmber
                            }
                            Label {
                                objectName: "scheduleTitle"
                                Layout.fillWidth: true
                                text: calc.scheduleTitle
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            AppIcon {
                                name: calc.scheduleShown ? "keyboard_arrow_up" : "keyboard_arrow_down"
                                size: 24
                                color: App.subtextColor
                            }
                        }
                    }
                    Flickable {
                        id: tableScroll
                        objectName: "scheduleTable"
                        // The narrowest each column may be; wider tables widen them in proportion.
                        readonly property var minWidths: [36, 92, 82, 82, 70, 82]
                        readonly property real minWidth: minWidths.reduce((a, b) => a + b, 0) + 32
                        readonly property real tableWidth: Math.max(width, minWidth)
                        readonly property var widths: minWidths.map(w => w * (tableWidth - 32) / (minWidth - 32))
                        Layout.fillWidth: true
                        Layout.preferredHeight: table.implicitHeight + (minWidth > width ? bar.height : 0)
                        Layout.bottomMargin: 12
                        visible: calc.scheduleShown
                        contentWidth: tableWidth
                        contentHeight: table.implicitHeight
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        ScrollBar.horizontal: ScrollBar {
                            id: bar
                            policy: tableScroll.minWidth > tableScroll.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }

                        Column {
                            id: table
                            width: tableScroll.tableWidth
                            Rectangle {
                                width: parent.width
                                height: head.implicitHeight
                                color: App.tableHeadTint
                                Row {
                                    id: head
                                    x: 16
                                    Repeater {
                                        model: ["#", "Tarix", "Ödəniş", "Əsas borc", "Faiz", "Qalıq"]
                                        delegate: Cell {
                                            required property int index
                                            required property string modelData
                                            at: index
                                            width: tableScroll.widths[index]
                                            text: modelData
                                            font.weight: Font.DemiBold
                                            color: App.subtextColor
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: calc.scheduleShown ? calc.scheduleRows : []
                                delegate: Rectangle {
                                    id: line
                                    required property calculatorScheduleRow modelData
                                    objectName: "scheduleRow"
                                    width: table.width
                                    height: cells.implicitHeight
                                    color: "transparent"
                                    Rectangle {
                                        anchors.bottom: parent.bottom
                                        width: parent.width
                                        height: 1
                                        color: App.divider
                                    }
                                    Row {
                                        id: cells
                                        x: 16
                                        Cell {
                                            width: tableScroll.widths[at]
                                            at: 0
                                            text: line.modelData.n
                                            color: App.subtextColor
                                        }
                                        Cell {
                                            width: tableScroll.widths[at]
                                            objectName: "rowDate"
                                            at: 1
                                            text: line.modelData.date
                                        }
                                        Cell {
                                            width: tableScroll.widths[at]
                                            objectName: "rowPayment"
                                            at: 2
                                            text: line.modelData.payment
                                            font.weight: Font.Bold
                                        }
                                        Cell {
                                            width: tableScroll.widths[at]
                                            at: 3
                                            text: line.modelData.principal
                                        }
                                        Cell {
                                            width: tableScroll.widths[at]
                                            at: 4
                                            text: line.modelData.interest
                                            color: App.errorRed
                                        }
                                        Cell {
                                            width: tableScroll.widths[at]
                                            objectName: "rowBalance"
                                            at: 5
                                            text: line.modelData.balance
                                            color: line.modelData.settled ? App.successGreen : App.textColor
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
