pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The financial report of a chosen period: the key figures, the two donuts,
// the profit-and-loss card and the journal of operations, and its PDF.
Item {
    id: root
    objectName: "ReportsScreen"

    readonly property bool wide: App.isWide(root.Window.width)
    // Which end of the period the picker chooses.
    property bool pickingFrom: true

    ReportsState {
        id: screenState
        objectName: "reportsState"
        // A new report is shown from its top.
        onReportChanged: list.contentY = 0
    }

    DatePickerDialog {
        id: picker
        firstDate: screenState.firstDate
        lastDate: screenState.lastDate
        onPicked: (date) => root.pickingFrom ? screenState.pickFrom(date) : screenState.pickTo(date)
    }

    Flickable {
        id: list
        objectName: "reportList"
        // Room inside its cut for the focus ring round the chips and buttons
        // at its edges, which lies outside them.
        readonly property real ringRoom: 4
        anchors.fill: parent
        anchors.margins: 16 - ringRoom
        clip: true
        contentHeight: page.implicitHeight + 2 * ringRoom
        boundsBehavior: Flickable.StopAtBounds
        // Beside the cards, over none of their amounts.
        ScrollBar.vertical: MarginScrollBar { view: list; inset: list.ringRoom }

        ColumnLayout {
            id: page
            x: list.ringRoom
            y: list.ringRoom
            width: list.width - 2 * list.ringRoom
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: screenState.presets
                        delegate: AbstractButton {
                            id: chip
                            required property reportPreset modelData
                            objectName: "preset_" + modelData.key
                            text: chip.modelData.label
                            height: 36
                            leftPadding: 16
                            rightPadding: 16
                            onClicked: screenState.quick(modelData.key)
                            FocusRing { control: chip; radius: height / 2 + 3 }
                            contentItem: Label {
                                text: chip.modelData.label
                                textFormat: Text.PlainText
                                font.pixelSize: Type.label
                                verticalAlignment: Text.AlignVCenter
                                color: App.textColor
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: App.cardColor
                                border.width: 1
                                border.color: App.controlBorder
                                Rectangle {
                                    anchors.fill: parent
                                    radius: parent.radius
                                    color: App.textColor
                                    opacity: chip.down ? 0.10 : chip.hovered ? 0.04 : 0
                                }
                            }
                        }
                    }
                }
                Button {
                    id: exportButton
                    objectName: "exportButton"
                    text: "PDF ixrac"
                    Layout.alignment: Qt.AlignTop
                    enabled: screenState.canExport
                    Material.background: App.brandAmber
                    Material.foreground: App.onFilled
                    Material.elevation: 0
                    onClicked: screenState.exportPdf()
                    contentItem: Row {
                        spacing: 8
                        Item {
                            width: 20
                            height: 20
                            anchors.verticalCenter: parent.verticalCenter
                            AppIcon {
                                anchors.centerIn: parent
                                visible: !screenState.exporting
                                name: "picture_as_pdf"
                                size: 20
                                color: App.onFilled
                            }
                            BusyIndicator {
                                objectName: "exportBusy"
                                anchors.fill: parent
                                padding: 0
                                visible: screenState.exporting
                                running: visible
                                Material.accent: App.onFilled
                            }
                        }
                        Label {
                            text: "PDF ixrac"
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: App.onFilled
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: [
                        { key: "from", icon: "calendar_today", text: screenState.fromText },
                        { key: "to", icon: "event", text: screenState.toText }
                    ]
                    delegate: Button {
                        id: dateButton
                        required property var modelData
                        objectName: modelData.key + "DateButton"
                        text: dateButton.modelData.text
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        flat: true
                        Material.foreground: App.textColor
                        onClicked: {
                            root.pickingFrom = modelData.key === "from"
                            picker.openAt(modelData.text)
                        }
                        background: Rectangle {
                            radius: 12
                            color: App.cardColor
                            border.width: 1
                            border.color: App.controlBorder
                        }
                        contentItem: Row {
                            spacing: 8
                            leftPadding: 4
                            AppIcon {
                                name: dateButton.modelData.icon
                                size: 18
                                color: App.brandAmber
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Label {
                                objectName: "dateText"
                                text: dateButton.modelData.text
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                color: App.textColor
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }

            PagePhases {
                Layout.fillWidth: true
                fitsContent: true
                loadState: screenState
                lineMargin: 0
                emptyText: "Məlumat yoxdur"
                emptyObjectName: "noReportText"

                ColumnLayout {
                    objectName: "reportContent"
                    width: parent.width
                    spacing: 14

                    GridLayout {
                        Layout.fillWidth: true
                        columns: root.wide ? 4 : 2
                        columnSpacing: 12
                        rowSpacing: 12
                        Repeater {
                            model: screenState.kpis
                            delegate: AppCard {
                                id: tile
                                required property reportCard modelData
                                objectName: "kpi"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                padding: 16
                                ColumnLayout {
                                    spacing: 6
                                    Label {
                                        objectName: "kpiCaption"
                                        Layout.fillWidth: true
                                        text: tile.modelData.caption
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                    Label {
                                        objectName: "kpiValue"
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 30
                                        text: tile.modelData.value
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.headlineLarge
                                        font.weight: Font.Black
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 10
                                        verticalAlignment: Text.AlignVCenter
                                        color: tile.modelData.color
                                    }
                                }
                            }
                        }
                    }

                    GridLayout {
                        Layout.fillWidth: true
                        columns: root.wide ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12
                        DonutCard {
                            objectName: "statusDonut"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            donut: screenState.statusDonut
                        }
                        DonutCard {
                            objectName: "typeDonut"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            donut: screenState.typeDonut
                        }
                    }

                    FinanceCard {
                        objectName: "financeCard"
                        Layout.fillWidth: true
                        visible: screenState.showsFinance
                        finance: screenState.finance
                    }

                    Label {
                        objectName: "operationsHeading"
                        Layout.topMargin: 6
                        text: screenState.operationsHeading
                        textFormat: Text.PlainText
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                        color: App.textColor
                    }

                    Label {
                        objectName: "noOperationsText"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        visible: screenState.operations.count === 0
                        text: "Bu dövrdə əməliyyat yoxdur"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: App.subtextColor
                    }

                    // A year of operations: only the cards near the visible part
                    // of the page are made.
                    RowColumn {
                        id: operationRows
                        objectName: "operationRows"
                        Layout.fillWidth: true
                        visible: count > 0
                        flickable: list
                        spacing: 14
                        model: screenState.phase === LoadState.Shown ? screenState.operations : null
                        delegate: AppCard {
                            id: operation
                            required property var modelData
                            required property int row
                            required property real rowY
                            readonly property bool incoming: modelData.incoming
                            objectName: "operationRow_" + operation.row
                            y: rowY
                            width: operationRows.width
                            padding: 14
                            onHeightChanged: operationRows.measured(operation.row, height)
                            Component.onCompleted: operationRows.measured(operation.row, height)
                            RowLayout {
                                spacing: 12
                                AppIcon {
                                    name: operation.incoming ? "south_west" : "north_east"
                                    size: 22
                                    color: operation.incoming ? App.successGreen : screenState.outgoingColor
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Label {
                                        objectName: "operationCustomer"
                                        Layout.fillWidth: true
                                        text: operation.modelData.customer
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.body
                                        font.weight: Font.Bold
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "operationDetail"
                                        Layout.fillWidth: true
                                        text: operation.modelData.detail
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                }
                                Label {
                                    objectName: "operationAmount"
                                    text: operation.modelData.amount
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.body
                                    font.weight: Font.Bold
                                    color: operation.incoming ? App.successGreen : App.textColor
                                }
                            }
                        }
                    }

                    Item { Layout.preferredHeight: 2 }
                }
            }
        }
    }
}
