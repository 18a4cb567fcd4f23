pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Varnel

// The totals cards of a report side by side, in equal widths.
RowLayout {
    id: cardRow
    property var cards: []

    spacing: 10
    Repeater {
        model: cardRow.cards
        delegate: ReportMiniCard {
            required property reportCard modelData
            required property int index
            objectName: "totalsCard_" + index
            card: modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
    }
}
