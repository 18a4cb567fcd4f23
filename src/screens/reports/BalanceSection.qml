pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A section of the balance report: the header that opens and closes it,
// the chips while closed and the table while open.
AppCard {
    id: sectionCard
    property balanceSection section
    property bool open: false
    property color lineColor: App.divider
    // The page that scrolls the section.
    required property Flickable flickable
    // Its columns as a list for the view's script (the titles' line, the shares).
    readonly property var columns: section.columns
    readonly property var shares: columns.map(c => c.share)
    // The section's lines (none before the first report).
    readonly property ReportLines lines: section.lines
    readonly property int lineCount: lines ? lines.count : 0
    readonly property color tone: section.color.valid ? section.color : App.textColor
    signal toggled()

    padding: 0
    radius: 18

    ColumnLayout {
        spacing: 0
        Item {
            objectName: "sectionHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 28
            // A click, Tab and Space or Return open and close the section.
            PlainButton {
                id: headerButton
                objectName: "sectionHeaderButton"
                anchors.fill: parent
                text: sectionCard.section.title
                onClicked: sectionCard.toggled()
                // Inside the card, which is as wide as the page.
                FocusRing { control: headerButton; anchors.margins: 1; radius: sectionCard.radius - 1 }
            }
            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 12
                Rectangle {
                    width: 38
                    height: 38
                    radius: 11
                    color: App.tint(sectionCard.tone, 0.12)
                    AppIcon {
                        anchors.centerIn: parent
                        name: sectionCard.section.icon
                        size: 20
                        color: sectionCard.tone
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: sectionCard.section.title
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sectionCard.section.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                    }
                }
                Label {
                    objectName: "sectionTotal"
                    text: sectionCard.section.total
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    color: sectionCard.tone
                }
                AppIcon {
                    name: "expand_more"
                    size: 22
                    color: App.subtextColor
                    rotation: sectionCard.open ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 200 } }
                }
            }
        }

        Flow {
            objectName: "sectionChips"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 14
            visible: !sectionCard.open && sectionCard.section.chips.length > 0
            spacing: 8
            Repeater {
                model: sectionCard.section.chips
                delegate: Rectangle {
                    id: chip
                    required property balanceChip modelData
                    readonly property color tone: modelData.color
                    width: chipRow.implicitWidth + 20
                    height: chipRow.implicitHeight + 10
                    radius: 10
                    color: App.tint(tone, 0.08)
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        Label {
                            text: chip.modelData.label + ": "
                            textFormat: Text.PlainText
                            font.pixelSize: Type.tiny
                            color: App.tint(chip.tone, 0.7)
                        }
                        Label {
                            text: chip.modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: Type.tiny
                            font.weight: Font.Bold
                            color: chip.tone
                        }
                    }
                }
            }
        }

        Label {
            objectName: "sectionEmpty"
            Layout.leftMargin: 14
            Layout.bottomMargin: 14
            visible: sectionCard.open && sectionCard.lineCount === 0
            text: sectionCard.section.emptyText
            textFormat: Text.PlainText
            color: App.subtextColor
        }

        ColumnLayout {
            objectName: "sectionTable"
            Layout.fillWidth: true
            visible: sectionCard.open && sectionCard.lineCount > 0
            spacing: 0
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sectionCard.lineColor }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: head.implicitHeight + 16
                color: App.surfaceColor
                ReportTableLine {
                    id: head
                    objectName: "sectionHead"
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    cells: sectionCard.columns
                    shares: sectionCard.shares
                    header: true
                }
            }
            // Every active credit: only the lines near the visible part of
            // the page are made, and none while the section is closed.
            RowColumn {
                id: lines
                objectName: "sectionLines"
                Layout.fillWidth: true
                flickable: sectionCard.flickable
                model: sectionCard.open ? sectionCard.lines : null
                delegate: Item {
                    id: tableRow
                    required property var modelData
                    required property int row
                    required property real rowY
                    objectName: "sectionLine_" + row
                    y: rowY
                    width: lines.width
                    implicitHeight: cells.implicitHeight + 16
                    onHeightChanged: lines.measured(row, height)
                    Component.onCompleted: lines.measured(row, height)
                    ReportTableLine {
                        id: cells
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        cells: tableRow.modelData.cells
                        shares: sectionCard.shares
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sectionCard.lineColor }
            Item {
                objectName: "sectionTotals"
                Layout.fillWidth: true
                implicitHeight: totalsLine.implicitHeight + 16
                ReportTableLine {
                    id: totalsLine
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    cells: sectionCard.section.totals
                    shares: sectionCard.shares
                }
            }
        }
    }
}
