pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The month view of the date pickers: the month and year (a tap switches to
// the list of years), the arrows to the previous and next month, the
// Azerbaijani day names (Monday first) and the days. Days outside the first
// and last allowed dates cannot be chosen.
ColumnLayout {
    id: view
    required property DatePickerState dates
    property bool choosingYear: false
    readonly property real cell: 42

    spacing: 4
    onChoosingYearChanged: {
        if (choosingYear)
            years.setSource("YearGrid.qml", { dates: dates })
        else
            years.source = ""
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 4
        spacing: 0

        AbstractButton {
            id: yearToggle
            objectName: "calendarYearToggle"
            text: view.dates.monthTitle
            implicitHeight: 40
            implicitWidth: implicitContentWidth + 8
            onClicked: view.choosingYear = !view.choosingYear
            contentItem: Row {
                spacing: 2
                Label {
                    objectName: "calendarMonthTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.dates.monthTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Type.body
                    font.weight: Font.Medium
                    color: App.textColor
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: view.choosingYear ? "arrow_drop_up" : "arrow_drop_down"
                    size: 22
                    color: App.subtextColor
                }
            }
        }

        Item { Layout.fillWidth: true }

        ToolButton {
            objectName: "calendarPrevious"
            Accessible.name: ToolTip.text
            visible: !view.choosingYear
            enabled: view.dates.canShowPrevious
            onClicked: view.dates.showPrevious()
            ToolTip.visible: hovered
            ToolTip.text: "Keçən ay"
            contentItem: AppIcon { name: "chevron_left"; color: parent.enabled ? App.textColor : App.subtextColor }
        }
        ToolButton {
            objectName: "calendarNext"
            Accessible.name: ToolTip.text
            visible: !view.choosingYear
            enabled: view.dates.canShowNext
            onClicked: view.dates.showNext()
            ToolTip.visible: hovered
            ToolTip.text: "Növbəti ay"
            contentItem: AppIcon { name: "chevron_right"; color: parent.enabled ? App.textColor : App.subtextColor }
        }
    }

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: view.cell * 7
        implicitHeight: view.cell * 7

        // The days.
        Column {
            visible: !view.choosingYear
            Row {
                Repeater {
                    model: view.dates.weekdayNames
                    Label {
                        required property string modelData
                        width: view.cell
                        height: view.cell
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                }
            }
            // One Tab stop, the day the keys are on; the arrows and Page Up
            // and Down move it (DatePickerState.moveByKey), Space or Return
            // picks the day.
            FocusScope {
                id: dayScope
                objectName: "calendarDays"
                width: dayGrid.width
                height: dayGrid.height
                Keys.onPressed: (event) => event.accepted = view.dates.moveByKey(event.key, event.modifiers)

                Grid {
                    id: dayGrid
                    columns: 7
                    Repeater {
                        model: view.dates.days
                        // The days are made anew at each move: the day moved to
                        // takes the focus as Tab gives it, its ring shown.
                        onItemAdded: (index, item) => {
                            if (dayScope.activeFocus && item.objectName === "day-" + view.dates.focusDate)
                                item.forceActiveFocus(Qt.TabFocusReason)
                        }
                        delegate: AbstractButton {
                            id: day
                            required property calendarDay modelData
                            required property int index
                            objectName: modelData.inMonth ? "day-" + modelData.date : ""
                            text: day.modelData.inMonth ? day.modelData.date : ""
                            Accessible.name: day.modelData.name
                            // The blanks before and after the month are no days.
                            Accessible.ignored: !day.modelData.inMonth
                            focusPolicy: day.modelData.focusStop ? Qt.StrongFocus : Qt.NoFocus
                            width: view.cell
                            height: view.cell
                            enabled: modelData.enabled
                            onClicked: view.dates.pick(modelData.date)

                            background: Item {
                                // The band of a chosen range.
                                Rectangle {
                                    visible: day.modelData.inRange && !(day.modelData.rangeStart && day.modelData.rangeEnd)
                                    anchors.verticalCenter: parent.verticalCenter
                                    height: 36
                                    x: day.modelData.rangeStart ? parent.width / 2 : 0
                                    width: (day.modelData.rangeStart || day.modelData.rangeEnd) ? parent.width / 2 : parent.width
                                    color: App.scheme.primaryContainer
                                    opacity: App.dark ? 0.5 : 1
                                }
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 36
                                    height: 36
                                    radius: 18
                                    visible: day.modelData.inMonth
                                    color: day.modelData.selected ? App.scheme.primary
                                           : day.hovered && day.enabled ? App.cellHover
                                           : "transparent"
                                    border.width: day.modelData.today && !day.modelData.selected ? 1 : 0
                                    border.color: App.scheme.primary
                                }
                            }
                            contentItem: Label {
                                text: day.modelData.inMonth ? String(day.modelData.day) : ""
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Type.body
                                color: day.modelData.selected ? App.scheme.onPrimary
                                       : day.modelData.today ? App.scheme.primary
                                       : App.textColor
                                opacity: day.enabled || day.modelData.selected ? 1 : 0.38
                            }
                        }
                    }
                }
            }
        }

        // The years, made only while they are chosen from.
        Loader {
            id: years
            anchors.fill: parent
            onLoaded: {
                const grid = item as YearGrid
                grid.chosen.connect(() => view.choosingYear = false)
                grid.positionViewAtIndex(Math.max(0, view.dates.year - (view.dates.years.length ? view.dates.years[0].year : view.dates.year)), GridView.Center)
            }
        }
    }
}
