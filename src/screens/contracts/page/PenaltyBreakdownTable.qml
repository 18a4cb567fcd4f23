pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The late instalments with the bonus period: the rate line, the table and
// the footnote. The table fills the card's width, its columns widened in
// proportion; in a card narrower than its columns need, it scrolls sideways,
// its scroll bar under the total.
ColumnLayout {
    id: breakdown
    property string rateText
    property list<contractBreakdownRow> rows
    property string total

    // The narrowest each column may be: Ay, Tarix, Gün, Status, Dəbbə.
    readonly property var minWidths: [32, 88, 40, 76, 96]
    readonly property real minWidth: minWidths.reduce((a, b) => a + b, 0)
    readonly property real tableWidth: Math.max(scroller.width, minWidth)
    readonly property var widths: minWidths.map(w => w * tableWidth / minWidth)
    readonly property bool scrolls: minWidth > scroller.width

    spacing: 8

    component Cell: TableCell {
        property int column: 0
        width: breakdown.widths[column]
    }

    Label {
        objectName: "breakdownRate"
        Layout.fillWidth: true
        text: breakdown.rateText
        textFormat: Text.PlainText
        color: App.dangerRed
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }

    Flickable {
        id: scroller
        objectName: "breakdownTable"
        Layout.fillWidth: true
        implicitWidth: breakdown.minWidth
        implicitHeight: column.implicitHeight + (breakdown.scrolls ? bar.height : 0)
        contentWidth: breakdown.tableWidth
        contentHeight: column.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            id: bar
            objectName: "breakdownScrollBar"
            policy: breakdown.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: column
            width: breakdown.tableWidth
            Rectangle {
                width: parent.width
                height: head.implicitHeight
                color: App.lateHeadTint
                Row {
                    id: head
                    Repeater {
                        model: ["Ay", "Tarix", "Gün", "Status", "Dəbbə"]
                        Cell {
                            required property int index
                            required property string modelData
                            column: index
                            number: index === 2 || index === 4
                            text: modelData
                            font.weight: Font.Bold
                        }
                    }
                }
            }
            Repeater {
                objectName: "breakdownRows"
                model: breakdown.rows
                Rectangle {
                    id: late
                    required property int index
                    required property contractBreakdownRow modelData
                    objectName: "breakdownRow_" + index
                    width: column.width
                    height: line.implicitHeight
                    color: modelData.charged ? App.lateRowTint : "transparent"
                    Row {
                        id: line
                        Cell { column: 0; text: late.modelData.month }
                        Cell { column: 1; text: late.modelData.date }
                        Cell {
                            objectName: "breakdownDays"
                            column: 2; number: true; text: late.modelData.days
                            color: late.modelData.charged ? App.dangerRed : App.warningAmber
                        }
                        Cell {
                            objectName: "breakdownStatus"
                            column: 3; text: late.modelData.status; font.weight: Font.DemiBold
                            color: late.modelData.statusKind === "paid" ? App.successGreen
                                 : late.modelData.statusKind === "bonus" ? App.warningAmber : App.dangerRed
                        }
                        Cell {
                            objectName: "breakdownFee"
                            column: 4; number: true; text: late.modelData.fee
                            color: late.modelData.charged ? App.dangerRed : App.subtextColor
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: totalLine.implicitHeight
                color: App.lateHeadTint
                Row {
                    id: totalLine
                    Cell { column: 0; text: "" }
                    Cell { column: 1; text: "CƏMİ"; font.weight: Font.Bold }
                    Cell { column: 2; text: "" }
                    Cell { column: 3; text: "" }
                    Cell {
                        objectName: "breakdownTotal"
                        column: 4; number: true; text: breakdown.total
                        color: App.dangerRed; font.weight: Font.Bold
                    }
                }
            }
        }
    }

    Label {
        Layout.fillWidth: true
        text: "3 gün güzəşt — bonus müddətində dəbbə hesablanmır. 4+ gün gecikmə → bütün günlərin dəbbəsi."
        font.italic: true
        font.pixelSize: Type.caption
        color: App.subtextColor
        wrapMode: Text.Wrap
    }
}
