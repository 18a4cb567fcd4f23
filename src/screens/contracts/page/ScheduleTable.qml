pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel

// The server's repayment schedule: one row per instalment, then the totals.
// It fills its card's width, its columns widened in proportion; in a card
// narrower than its columns need, it scrolls sideways, its scroll bar under
// the last row.
Flickable {
    id: table
    objectName: "scheduleTable"
    // ContractDetailState.scheduleRows
    property list<contractScheduleRow> rows

    // The narrowest each column may be: N, Tarix, the four amounts, the mark.
    readonly property var minWidths: [32, 96, 100, 100, 100, 100, 34]
    readonly property real minWidth: minWidths.reduce((a, b) => a + b, 0)
    readonly property real tableWidth: Math.max(width, minWidth)
    readonly property var widths: minWidths.map(w => w * tableWidth / minWidth)
    readonly property bool scrolls: minWidth > width

    implicitWidth: minWidth
    implicitHeight: column.implicitHeight + (scrolls ? bar.height : 0)
    contentWidth: tableWidth
    contentHeight: column.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.horizontal: ScrollBar {
        id: bar
        objectName: "scheduleScrollBar"
        policy: table.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    component Cell: TableCell {
        property int column: 0
        width: table.widths[column]
    }

    Column {
        id: column
        width: table.tableWidth

        Rectangle {
            width: parent.width
            height: head.implicitHeight
            color: App.tableHeadTint
            Row {
                id: head
                Repeater {
                    model: ["N", "Tarix", "Ödəniş", "Əsas", "Faiz", "Qalıq", ""]
                    Cell {
                        required property int index
                        required property string modelData
                        column: index
                        number: index >= 2 && index <= 5
                        text: modelData
                        font.weight: Font.Bold
                    }
                }
            }
        }

        Repeater {
            objectName: "scheduleRows"
            model: table.rows
            Rectangle {
                id: entry
                required property int index
                required property contractScheduleRow modelData
                readonly property string kind: modelData.kind
                readonly property bool summary: kind !== "entry"
                readonly property color tone: kind === "paid" ? App.paidText
                                            : kind === "penalty" ? App.penaltyText
                                            : kind === "remaining" ? App.dangerRed : App.textColor
                objectName: "scheduleRow_" + index
                width: column.width
                height: line.implicitHeight
                color: kind === "entry" ? (modelData.paid ? App.paidRowTint : "transparent")
                     : kind === "sum" ? App.tableHeadTint
                     : kind === "remaining" ? App.debtRowTint : "transparent"
                Row {
                    id: line
                    Cell { column: 0; text: entry.modelData.n }
                    Cell { column: 1; text: entry.modelData.date; color: entry.tone; font.weight: entry.summary ? Font.Bold : Font.Normal }
                    Cell { column: 2; number: true; text: entry.modelData.amount; color: entry.tone; font.weight: entry.summary ? Font.Bold : Font.Normal }
                    Cell { column: 3; number: true; text: entry.modelData.principal; font.weight: entry.summary ? Font.Bold : Font.Normal }
                    Cell { column: 4; number: true; text: entry.modelData.interest; font.weight: entry.summary ? Font.Bold : Font.Normal }
                    Cell { column: 5; number: true; text: entry.modelData.balance }
                    Item {
                        width: table.widths[6]
                        height: 28
                        AppIcon {
                            anchors.centerIn: parent
                            visible: !entry.summary
                            name: entry.modelData.paid ? "check_circle" : "radio_button_unchecked"
                            color: entry.modelData.paid ? App.successGreen : App.grey
                            size: 18
                        }
                    }
                }
            }
        }
    }
}
