pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel

// The years of the date pickers, three to a row; the shown one marked.
GridView {
    id: yearGrid
    required property DatePickerState dates
    signal chosen()

    objectName: "calendarYears"
    clip: true
    cellWidth: width / 3
    cellHeight: 52
    model: dates.years
    boundsBehavior: Flickable.StopAtBounds
    ScrollIndicator.vertical: ScrollIndicator { }
    delegate: AbstractButton {
        id: yearCell
        required property calendarYear modelData
        objectName: "year-" + modelData.year
        text: String(yearCell.modelData.year)
        width: yearGrid.cellWidth
        height: yearGrid.cellHeight
        onClicked: {
            yearGrid.dates.showYear(modelData.year)
            yearGrid.chosen()
        }
        background: Rectangle {
            anchors.centerIn: parent
            width: 72
            height: 36
            radius: 18
            color: yearCell.modelData.shown ? App.scheme.primary
                   : yearCell.hovered ? App.cellHover
                   : "transparent"
        }
        contentItem: Label {
            text: String(yearCell.modelData.year)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Type.body
            color: yearCell.modelData.shown ? App.scheme.onPrimary : App.textColor
        }
    }
}
