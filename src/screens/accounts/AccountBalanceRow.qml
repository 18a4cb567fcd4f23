import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One customer's balance on a money account screen: the name, the rate
// line, the balance with its total; tapping it calls `tapped`. The end of
// the row is the screen's own (a chevron, a button).
ItemDelegate {
    id: row
    property accountBalance balance
    property color nameColor: App.textColor
    default property alias end: endSlot.data
    objectName: "balanceRow"
    focusPolicy: Qt.StrongFocus
    text: row.balance.customer
    leftPadding: 4
    rightPadding: 4
    topPadding: 8
    bottomPadding: 8
    background: Rectangle {
        radius: 10
        color: App.textColor
        opacity: row.down ? 0.10 : row.hovered ? 0.04 : 0
    }
    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: body
    readonly property Item body: RowLayout {
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "balanceCustomer"
                Layout.fillWidth: true
                text: row.balance.customer
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Type.body
                font.weight: Font.Medium
                color: row.nameColor
            }
            // The rate and the interest owed, each whole: the interest goes
            // under the rate where both do not fit on one line.
            Flow {
                id: rateFlow
                objectName: "balanceRate"
                readonly property string text: row.balance.rateLine
                Layout.fillWidth: true
                visible: text !== ""
                spacing: 4
                Repeater {
                    model: row.balance.rateParts
                    delegate: Label {
                        id: part
                        required property string modelData
                        width: Math.min(implicitWidth, part.parent ? part.parent.width : implicitWidth)
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 2
            Label {
                objectName: "balanceAmount"
                Layout.alignment: Qt.AlignRight
                text: row.balance.balanceText
                textFormat: Text.PlainText
                font.pixelSize: Type.body
                font.weight: Font.Bold
                color: App.textColor
            }
            Label {
                objectName: "balanceTotal"
                Layout.alignment: Qt.AlignRight
                visible: text !== ""
                text: row.balance.totalLine
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
        }
        Row {
            id: endSlot
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
