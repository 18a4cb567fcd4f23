pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The card "Real-vaxt hesablama" (LivePreview): nine figures of the loan as
// typed and its schedule in an expandable section.
AppCard {
    id: card
    property LivePreview preview
    property bool scheduleOpen: true
    // The schedule's total row.
    readonly property var totals: preview.totals

    function toneColor(tone) {
        return tone === "red" ? App.dangerRed : tone === "amber" ? App.darkAmber : App.textColor
    }

    visible: preview.shown
    padding: 20

    // A cell of the schedule table, `cellWidth` wide; numbers align right.
    component Cell: Label {
        property int column
        property real cellWidth
        Layout.preferredWidth: cellWidth
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: column === 0 ? Text.AlignLeft : Text.AlignRight
        font.pixelSize: Type.caption
        color: App.textColor
    }

    ColumnLayout {
        id: content
        spacing: 16

        RowLayout {
            spacing: 8
            AppIcon {
                name: "calculate"
                size: 18
                color: App.brandAmber
            }
            Label {
                text: "Real-vaxt hesablama"
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.Bold
                color: App.textColor
            }
        }

        Grid {
            id: tiles
            objectName: "previewTiles"
            Layout.fillWidth: true
            readonly property real tileWidth: card.preview.tileWidthFor(width)
            columns: card.preview.columnsFor(width)
            columnSpacing: 16
            rowSpacing: 12
            Repeater {
                model: card.preview.tiles
                delegate: Column {
                    id: tile
                    required property string label
                    required property string value
                    required property string tone
                    objectName: "previewTile"
                    width: tiles.tileWidth
                    spacing: 2
                    Label {
                        width: parent.width
                        text: tile.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                    }
                    Label {
                        objectName: "previewTileValue"
                        width: parent.width
                        text: tile.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.ExtraBold
                        color: card.toneColor(tile.tone)
                    }
                }
            }
        }

        ColumnLayout {
            visible: card.preview.hasSchedule
            Layout.fillWidth: true
            spacing: 8

            ItemDelegate {
                objectName: "scheduleToggle"
                focusPolicy: Qt.StrongFocus
                text: card.preview.scheduleTitle
                Layout.fillWidth: true
                leftPadding: 0
                rightPadding: 0
                topPadding: 4
                bottomPadding: 4
                onClicked: card.scheduleOpen = !card.scheduleOpen
                contentItem: RowLayout {
                    Label {
                        objectName: "scheduleTitle"
                        Layout.fillWidth: true
                        text: card.preview.scheduleTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Type.label
                        font.weight: Font.DemiBold
                        color: App.textColor
                    }
                    AppIcon {
                        name: card.scheduleOpen ? "expand_less" : "expand_more"
                        size: 22
                        color: App.subtextColor
                    }
                }
            }

            Flickable {
                id: tableScroll
                objectName: "scheduleTable"
                visible: card.scheduleOpen
                Layout.fillWidth: true
                implicitHeight: table.implicitHeight
                readonly property bool fills: card.preview.tableFills(width)
                contentWidth: fills ? width : 440
                contentHeight: table.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: !fills
                // Only a table that scrolls is cut at the edge; glyphs of the
                // last column may reach a little past it.
                clip: !fills
                ScrollBar.horizontal: ScrollBar { visible: !tableScroll.fills }

                ColumnLayout {
                    id: table
                    width: tableScroll.contentWidth
                    spacing: 0
                    // Column widths: shares of 4:3:3:3:3 of the width, or 104 and 84s.
                    readonly property real unit: width / 16
                    function colWidth(i) { return tableScroll.fills ? unit * (i === 0 ? 4 : 3) : (i === 0 ? 104 : 84) }

                    RowLayout {
                        Layout.topMargin: 5
                        Layout.bottomMargin: 5
                        spacing: 0
                        Repeater {
                            model: ["#  Tarix", "Ödəniş", "Əsas", "Faiz", "Qalıq"]
                            delegate: Cell {
                                required property string modelData
                                required property int index
                                column: index
                                cellWidth: table.colWidth(index)
                                text: modelData
                                font.pixelSize: Type.tiny
                                font.weight: Font.Bold
                                color: App.subtextColor
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: App.scheme.outlineVariant }
                    Repeater {
                        model: card.preview.rows
                        delegate: RowLayout {
                            id: line
                            required property string heading
                            required property string payment
                            required property string principal
                            required property string interest
                            required property string balance
                            objectName: "scheduleRow"
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            spacing: 0
                            Cell { column: 0; cellWidth: table.colWidth(0); text: line.heading }
                            Cell { column: 1; cellWidth: table.colWidth(1); text: line.payment; font.weight: Font.Bold }
                            Cell { column: 2; cellWidth: table.colWidth(2); text: line.principal }
                            Cell { column: 3; cellWidth: table.colWidth(3); text: line.interest; color: App.darkAmber }
                            Cell { column: 4; cellWidth: table.colWidth(4); text: line.balance }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: App.scheme.outlineVariant }
                    RowLayout {
                        objectName: "scheduleTotals"
                        Layout.topMargin: 5
                        Layout.bottomMargin: 5
                        spacing: 0
                        Cell { column: 0; cellWidth: table.colWidth(0); text: "CƏMİ"; font.pixelSize: Type.caption; font.weight: Font.ExtraBold }
                        Cell { column: 1; cellWidth: table.colWidth(1); text: card.totals.payment; font.weight: Font.Bold }
                        Cell { column: 2; cellWidth: table.colWidth(2); text: card.totals.principal; font.weight: Font.Bold }
                        Cell { column: 3; cellWidth: table.colWidth(3); text: card.totals.interest; font.weight: Font.Bold; color: App.darkAmber }
                        Cell { column: 4; cellWidth: table.colWidth(4); text: "" }
                    }
                }
            }
        }
    }
}
