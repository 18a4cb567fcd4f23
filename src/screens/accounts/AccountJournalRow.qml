import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// One journal entry of a money account: the direction's arrow, the
// customer, the label, notes and time, and the signed amount.
RowLayout {
    id: row
    property accountMovement entry
    readonly property color tone: entry.incoming ? App.moneyInGreen : App.moneyOutRed
    objectName: "journalRow"
    spacing: 12

    Rectangle {
        Layout.preferredWidth: 36
        Layout.preferredHeight: 36
        radius: 18
        color: App.tint(row.tone, 0.12)
        AppIcon {
            anchors.centerIn: parent
            name: row.entry.incoming ? "south_west" : "north_east"
            size: 20
            color: row.tone
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: "journalCustomer"
            Layout.fillWidth: true
            text: row.entry.customer
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Type.body
            font.weight: Font.Medium
            color: App.textColor
        }
        // The label and notes, then the date and time, each whole: the time
        // goes under the label where both do not fit on one line, and only a
        // label longer than the whole line is cut.
        Flow {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "journalLine"
                width: Math.min(implicitWidth, parent.width)
                visible: text !== ""
                text: row.entry.lineWhat
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            Label {
                objectName: "journalWhen"
                text: ((row.entry.lineWhat) !== "" ? " · " : "") + row.entry.lineWhen
                textFormat: Text.PlainText
                maximumLineCount: 1
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
        }
    }
    Label {
        objectName: "journalAmount"
        text: row.entry.amountText
        textFormat: Text.PlainText
        font.pixelSize: Type.body
        font.weight: Font.Bold
        color: row.tone
    }
}
