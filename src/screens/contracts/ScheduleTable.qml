import QtQuick
import QtQuick.Controls
import Varnel

// The server's repayment schedule: one row per instalment, then the totals.
// Scrolls sideways when it is wider than its card.
Flickable {
    id: table
    // ContractDetailState.scheduleRows
    property var rows: []

    readonly property var widths: [36, 100, 110, 110, 110, 110, 40]
    readonly property real tableWidth: widths.reduce((a, b) => a + b, 0)
    readonly property color headTint: App.dark ? "#2A2520" : "#FFF8E1"
    readonly property color paidTint: App.dark ? "#1A2E1A" : "#E8F5E9"

    implicitWidth: tableWidth
    implicitHeight: column.implicitHeight
    contentWidth: tableWidth
    contentHeight: column.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.horizontal: ScrollBar { policy: table.tableWidth > table.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    component Cell: Label {
        property int column: 0
        property bool number: false
        width: table.widths[column]
        padding: 6
        horizontalAlignment: number ? Text.AlignRight : Text.AlignLeft
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: App.textColor
    }

    Column {
        id: column
        width: table.tableWidth

        Rectangle {
            width: parent.width
            height: head.implicitHeight
            color: table.headTint
            Row {
                id: head
                Repeater {
                    model: ["N", "Tarix", "Ödəniş", "Əsas", "Faiz", "Qalıq", ""]
                    Cell { column: index; number: index >= 2 && index <= 5; text: modelData; font.weight: Font.Bold }
                }
            }
        }

        Repeater {
            objectName: "scheduleRows"
            model: table.rows
            Rectangle {
                objectName: "scheduleRow_" + index
                readonly property string kind: modelData.kind
                readonly property color tone: kind === "paid" ? "#166534"
                                            : kind === "penalty" ? "#C2410C"
                                            : kind === "remaining" ? "#DC2626" : App.textColor
                width: column.width
                height: line.implicitHeight
                color: kind === "entry" ? (modelData.paid ? table.paidTint : "transparent")
                     : kind === "sum" ? table.headTint
                     : kind === "remaining" ? Qt.rgba(0.86, 0.15, 0.15, 0.06) : "transparent"
                Row {
                    id: line
                    readonly property bool summary: parent.kind !== "entry"
                    Cell { column: 0; text: modelData.n }
                    Cell { column: 1; text: modelData.date; color: parent.parent.tone; font.weight: line.summary ? Font.Bold : Font.Normal }
                    Cell { column: 2; number: true; text: modelData.amount; color: parent.parent.tone; font.weight: line.summary ? Font.Bold : Font.Normal }
                    Cell { column: 3; number: true; text: modelData.principal; font.weight: line.summary ? Font.Bold : Font.Normal }
                    Cell { column: 4; number: true; text: modelData.interest; font.weight: line.summary ? Font.Bold : Font.Normal }
                    Cell { column: 5; number: true; text: modelData.balance }
                    Item {
                        width: table.widths[6]
                        height: 28
                        AppIcon {
                            anchors.centerIn: parent
                            visible: parent.parent.parent.kind === "entry"
                            name: modelData.paid ? "check_circle" : "radio_button_unchecked"
                            color: modelData.paid ? "#16A34A" : "#9E9E9E"
                            size: 18
                        }
                    }
                }
            }
        }
    }
}
