pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The movement tab of the pawn reports: the figures of a chosen range and the
// payments by type. A new range is its reload.
Item {
    id: tab
    property bool current: false
    readonly property MovementTabState report: tabState

    onCurrentChanged: if (current) tabState.shown()
    Component.onCompleted: if (current) tabState.shown()

    MovementTabState {
        id: tabState
        objectName: "movementState"
    }

    DateRangePickerDialog {
        id: rangePicker
        firstDate: tabState.firstDate
        lastDate: tabState.lastDate
        onPicked: (start, end) => tabState.pickRange(start, end)
    }

    // A failed load's text is pulled down to load again, as coming back to the tab does.
    PagePhases {
        anchors.fill: parent
        loadState: tabState
        failurePulls: true
        retryReloads: false
        onRetried: tabState.pullDown()

        Flickable {
            id: page
            anchors.fill: parent
            anchors.margins: 12
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: content
                width: page.width
                spacing: 12

                Button {
                    objectName: "rangeButton"
                    text: tabState.rangeText
                    flat: true
                    Material.foreground: App.brandAmber
                    onClicked: rangePicker.openAt(tabState.fromDate, tabState.toDate)
                    contentItem: Row {
                        spacing: 8
                        AppIcon {
                            name: "date_range"
                            size: 20
                            color: App.brandAmber
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            objectName: "rangeText"
                            text: tabState.rangeText
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            font.weight: Font.DemiBold
                            color: App.brandAmber
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }

                AppCard {
                    objectName: "figuresCard"
                    Layout.fillWidth: true
                    padding: 16
                    Flow {
                        spacing: 16
                        Repeater {
                            model: tabState.figures
                            delegate: ReportKpi {
                                required property pawnFigure modelData
                                figure: modelData
                            }
                        }
                    }
                }

                AppCard {
                    objectName: "byTypeCard"
                    Layout.fillWidth: true
                    visible: tabState.byType.length > 0
                    padding: 16
                    ColumnLayout {
                        spacing: 10
                        Label {
                            text: "Ödəniş növləri üzrə"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        Repeater {
                            model: tabState.byType
                            delegate: RowLayout {
                                id: line
                                required property reportAmount modelData
                                objectName: "byTypeRow"
                                Layout.fillWidth: true
                                spacing: 12
                                Label {
                                    Layout.fillWidth: true
                                    text: line.modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    color: App.textColor
                                }
                                Label {
                                    text: line.modelData.amount
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.label
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
