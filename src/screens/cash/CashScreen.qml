pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The cash desk: the shift card and the cash report side by side (one under
// the other when narrow), the movements of the range and the last closed
// shifts; the floating button records a movement.
Item {
    id: root
    objectName: "CashScreen"

    CashState {
        id: desk
        objectName: "cashState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property bool loaded: desk.phase !== LoadState.Loading

    // ---- pieces of the cards

    component CardTitle: Label {
        textFormat: Text.PlainText
        font.pixelSize: Type.title
        font.weight: Font.Bold
        color: App.textColor
    }

    component InfoLine: RowLayout {
        id: line
        property string label
        property string value
        property bool bold: false
        property color valueColor: App.textColor
        Layout.fillWidth: true
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: line.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.body
            color: App.subtextColor
        }
        Label {
            objectName: line.objectName + "Value"
            text: line.value
            textFormat: Text.PlainText
            font.pixelSize: Type.body
            font.weight: line.bold ? Font.Bold : Font.Normal
            color: line.valueColor
        }
    }

    // A dialog that asks; the screen checks and sends. It closes once the
    // change is taken and stays open with what was typed when it is refused.
    component DeskDialog: AppDialog {
        id: dialog
        property string confirmText
        default property alias body: content.data
        signal confirmed()

        maxWidth: 440
        Connections {
            target: desk
            enabled: dialog.visible
            function onSent() { dialog.close() }
        }

        contentItem: dialogContent
        readonly property Item dialogContent: ColumnLayout {
            spacing: 14
            Label {
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                font.pixelSize: Type.headline
                font.weight: Font.Bold
                color: App.textColor
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                id: content
                Layout.fillWidth: true
                spacing: 8
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: dialog.objectName + "Cancel"
                    text: "Ləğv"
                    flat: true
                    onClicked: dialog.close()
                }
                Button {
                    objectName: dialog.objectName + "Confirm"
                    DialogKeys.primary: true
                    text: dialog.confirmText
                    enabled: !desk.busy
                    Material.background: App.brandAmber
                    Material.foreground: App.onFilled
                    onClicked: dialog.confirmed()
                }
            }
        }
    }

    // ---- the page

    // The page shows once loaded, failed or not: it tells a failure its own way.
    PagePhases {
        anchors.fill: parent
        loadState: desk
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "cashPage"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32 + 88
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: page.width - 32
                spacing: 16

                GridLayout {
                    Layout.fillWidth: true
                    columns: root.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    // The shift.
                    AppCard {
                        objectName: "shiftCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop

                        ColumnLayout {
                            spacing: 12
                            RowLayout {
                                spacing: 10
                                CardTitle { text: "Növbə" }
                                Rectangle {
                                    objectName: "shiftOpenBadge"
                                    visible: desk.hasShift
                                    implicitWidth: badgeText.implicitWidth + 16
                                    implicitHeight: badgeText.implicitHeight + 6
                                    radius: height / 2
                                    color: App.tint(App.moneyInGreen, 0.15)
                                    Label {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        text: "AÇIQ"
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.tiny
                                        font.weight: Font.Bold
                                        color: App.moneyInGreen
                                    }
                                }
                            }

                            Label {
                                objectName: "noShiftText"
                                visible: !desk.hasShift
                                text: "Açıq növbəniz yoxdur."
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }
                            Button {
                                objectName: "openShiftButton"
                                visible: !desk.hasShift
                                text: "Növbə aç"
                                Material.background: App.brandAmber
                                Material.foreground: App.onFilled
                                onClicked: openDialog.open()
                            }

                            ColumnLayout {
                                visible: desk.hasShift
                                Layout.fillWidth: true
                                spacing: 8
                                InfoLine {
                                    objectName: "shiftOperator"
                                    label: "Operator"
                                    value: desk.shift.operatorName || ""
                                }
                                InfoLine {
                                    objectName: "shiftOpening"
                                    label: "Açılış qalığı"
                                    value: desk.shift.opening || ""
                                }
                                InfoLine {
                                    objectName: "shiftSystem"
                                    label: "Sistem üzrə hazırda"
                                    value: desk.shift.system || ""
                                    bold: true
                                }
                                InfoLine {
                                    objectName: "shiftOpened"
                                    label: "Açılıb"
                                    value: desk.shift.opened || ""
                                }
                                Button {
                                    objectName: "closeShiftButton"
                                    Layout.topMargin: 4
                                    text: "Növbəni bağla (sayım)"
                                    Material.background: App.moneyOutRed
                                    Material.foreground: App.onFilled
                                    onClicked: closeDialog.open()
                                }
                            }
                        }
                    }

                    // The cash report of the range.
                    AppCard {
                        objectName: "reportCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop

                        ColumnLayout {
                            spacing: 10
                            // The range beside the title, or under it where both do not fit.
                            GridLayout {
                                id: reportHead
                                readonly property bool fits: reportTitle.implicitWidth + columnSpacing
                                                             + rangeButton.implicitWidth <= width
                                Layout.fillWidth: true
                                columns: fits ? 2 : 1
                                columnSpacing: 8
                                rowSpacing: 0
                                CardTitle {
                                    id: reportTitle
                                    objectName: "reportTitle"
                                    Layout.fillWidth: true
                                    text: "Kassa hesabatı"
                                    elide: Text.ElideRight
                                }
                                Button {
                                    id: rangeButton
                                    objectName: "rangeButton"
                                    Layout.alignment: reportHead.fits ? Qt.AlignRight : Qt.AlignLeft
                                    text: desk.rangeText
                                    flat: true
                                    Material.foreground: App.brandAmber
                                    leftPadding: 10
                                    rightPadding: 10
                                    onClicked: rangePicker.openAt(desk.rangeStart, desk.rangeEnd)
                                    contentItem: Row {
                                        spacing: 6
                                        AppIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "date_range"
                                            size: 18
                                            color: App.brandAmber
                                        }
                                        Label {
                                            objectName: "rangeText"
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: desk.rangeText
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.label
                                            font.weight: Font.Medium
                                            color: App.brandAmber
                                        }
                                    }
                                }
                            }

                            Label {
                                objectName: "noReportText"
                                visible: !desk.hasReport
                                text: "Məlumat yoxdur"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.subtextColor
                            }

                            ColumnLayout {
                                visible: desk.hasReport
                                Layout.fillWidth: true
                                spacing: 8
                                InfoLine {
                                    objectName: "reportOpening"
                                    label: "İlkin qalıq"
                                    value: desk.report.opening || ""
                                }
                                InfoLine {
                                    objectName: "reportIn"
                                    label: "Gələn pullar"
                                    value: desk.report.totalIn || ""
                                    valueColor: App.moneyInGreen
                                }
                                InfoLine {
                                    objectName: "reportOut"
                                    label: "Ödənişlər / Xərclər"
                                    value: desk.report.totalOut || ""
                                    valueColor: App.moneyOutRed
                                }
                                InfoLine {
                                    objectName: "reportClosing"
                                    label: "Son qalıq"
                                    value: desk.report.closing || ""
                                    bold: true
                                }
                                Divider { visible: desk.reportRows.length > 0; color: App.scheme.outlineVariant }
                                Repeater {
                                    model: desk.reportRows
                                    delegate: RowLayout {
                                        id: reportRow
                                        required property var modelData
                                        objectName: "reportRow"
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Label {
                                            objectName: "reportRowLabel"
                                            Layout.fillWidth: true
                                            text: reportRow.modelData.label
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Type.label
                                            color: App.textColor
                                        }
                                        Label {
                                            objectName: "reportRowIn"
                                            visible: text !== ""
                                            text: reportRow.modelData.inText
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.label
                                            color: App.moneyInGreen
                                        }
                                        Label {
                                            objectName: "reportRowOut"
                                            visible: text !== ""
                                            text: reportRow.modelData.outText
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.label
                                            color: App.moneyOutRed
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The movements of the range.
                AppCard {
                    objectName: "movementsCard"
                    Layout.fillWidth: true

                    ColumnLayout {
                        spacing: 10
                        CardTitle { text: "Nağd hərəkətlər" }
                        Label {
                            objectName: "noMovementsText"
                            visible: desk.movements.length === 0
                            text: "Bu dövrdə hərəkət yoxdur"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            color: App.subtextColor
                        }
                        Repeater {
                            objectName: "movementRows"
                            model: desk.movements
                            delegate: RowLayout {
                                id: move
                                required property var modelData
                                readonly property color tone: modelData.incoming ? App.moneyInGreen : App.moneyOutRed
                                objectName: "movementRow"
                                Layout.fillWidth: true
                                spacing: 12
                                Rectangle {
                                    Layout.preferredWidth: 36
                                    Layout.preferredHeight: 36
                                    radius: 18
                                    color: App.tint(move.tone, 0.12)
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: move.modelData.incoming ? "south_west" : "north_east"
                                        size: 20
                                        color: move.tone
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "movementTitle"
                                        Layout.fillWidth: true
                                        text: move.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Type.body
                                        font.weight: Font.Medium
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "movementSubtitle"
                                        Layout.fillWidth: true
                                        text: move.modelData.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                }
                                Label {
                                    objectName: "movementAmount"
                                    text: move.modelData.amountText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.body
                                    font.weight: Font.Bold
                                    color: move.tone
                                }
                            }
                        }
                    }
                }

                // The last closed shifts.
                AppCard {
                    objectName: "closedShiftsCard"
                    Layout.fillWidth: true
                    visible: desk.closedShifts.length > 0

                    ColumnLayout {
                        spacing: 10
                        CardTitle { text: "Bağlanmış növbələr" }
                        Repeater {
                            model: desk.closedShifts
                            delegate: RowLayout {
                                id: closed
                                required property var modelData
                                required property int index
                                objectName: "closedShiftRow"
                                Layout.fillWidth: true
                                spacing: 12
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "closedShiftUser"
                                        Layout.fillWidth: true
                                        text: closed.modelData.user
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.body
                                        font.weight: Font.Medium
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "closedShiftPeriod"
                                        Layout.fillWidth: true
                                        text: closed.modelData.period
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Label {
                                        objectName: "closedShiftCount"
                                        Layout.alignment: Qt.AlignRight
                                        text: closed.modelData.countText
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.body
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "closedShiftDifference"
                                        Layout.alignment: Qt.AlignRight
                                        text: closed.modelData.differenceText
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.caption
                                        font.weight: Font.Medium
                                        color: closed.modelData.balanced ? App.moneyInGreen : App.moneyOutRed
                                    }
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
            onRefresh: desk.reload()
        }
    }

    // "Mədaxil / Məxaric": always there once loaded, shift or not.
    RoundButton {
        id: movementButton
        objectName: "movementButton"
        text: "Mədaxil / Məxaric"
        visible: root.loaded
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        highlighted: true
        Material.background: App.brandAmber
        Material.foreground: App.onFilled
        radius: 16
        Material.elevation: 6
        onClicked: {
            movementForm.reset()
            movementDialog.open()
        }
        contentItem: Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "swap_vert"
                size: 22
                color: App.onFilled
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Mədaxil / Məxaric"
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.DemiBold
                color: App.onFilled
            }
        }
    }

    // ---- the dialogs

    DateRangePickerDialog {
        id: rangePicker
        firstDate: desk.rangeFirstDay
        lastDate: desk.rangeLastDay
        onPicked: (start, end) => desk.setRange(start, end)
    }

    DeskDialog {
        id: openDialog
        objectName: "openDialog"
        title: "Növbə aç"
        confirmText: "Aç"
        onAboutToShow: openAmount.text = "0"
        onOpened: {
            openAmount.forceActiveFocus()
            openAmount.selectAll()
        }
        onConfirmed: desk.openShift(openAmount.text)

        FieldLabel { wrapMode: Text.Wrap; text: "Açılış qalığı (kassadakı nağd, ₼)" }
        TextField {
            id: openAmount
            objectName: "openAmountField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            color: App.textColor
        }
    }

    DeskDialog {
        id: closeDialog
        objectName: "closeDialog"
        title: "Növbəni bağla"
        confirmText: "Bağla"
        onAboutToShow: {
            closeCount.text = ""
            closeNote.text = ""
        }
        onOpened: closeCount.forceActiveFocus()
        onConfirmed: desk.closeShift(closeCount.text, closeNote.text)

        Label {
            objectName: "closeExpectedText"
            Layout.fillWidth: true
            text: desk.expectedText
            textFormat: Text.PlainText
            font.pixelSize: Type.bodyLarge
            font.weight: Font.Bold
            color: App.textColor
            wrapMode: Text.Wrap
        }
        FieldLabel { wrapMode: Text.Wrap; text: "Real sayım (₼)" }
        TextField {
            id: closeCount
            objectName: "closeCountField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            color: App.textColor
        }
        FieldLabel { wrapMode: Text.Wrap; text: "Qeyd (ixtiyari)" }
        TextField {
            id: closeNote
            objectName: "closeNoteField"
            Layout.fillWidth: true
            color: App.textColor
        }
    }

    DeskDialog {
        id: movementDialog
        objectName: "movementDialog"
        title: "Mədaxil / Məxaric"
        confirmText: "Qeyd et"
        onAboutToShow: {
            movementAmount.text = ""
            movementNote.text = ""
        }
        onOpened: movementAmount.forceActiveFocus()
        onConfirmed: desk.recordMovement(movementForm.direction, movementForm.source, movementAmount.text,
                                         movementNote.text)

        CashMovementForm {
            id: movementForm
            objectName: "movementForm"
        }

        SegmentedButtons {
            objectName: "movementDirection"
            Layout.fillWidth: true
            options: movementForm.directions
            value: movementForm.direction
            onPicked: (v) => movementForm.direction = v
        }
        FieldLabel {
            Layout.topMargin: 4
            wrapMode: Text.Wrap
            text: "Mənbə"
        }
        ComboBox {
            objectName: "movementSource"
            Layout.fillWidth: true
            implicitHeight: 44
            model: movementForm.sources
            textRole: "text"
            valueRole: "value"
            currentIndex: movementForm.sourceIndex
            onActivated: (i) => movementForm.chooseSource(i)
        }
        FieldLabel { wrapMode: Text.Wrap; text: "Məbləğ (₼)" }
        TextField {
            id: movementAmount
            objectName: "movementAmountField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            color: App.textColor
        }
        FieldLabel { wrapMode: Text.Wrap; text: "Qeyd" }
        TextField {
            id: movementNote
            objectName: "movementNoteField"
            Layout.fillWidth: true
            color: App.textColor
        }
    }
}
