import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The page of one contract (still to come: its title only).
Page {
    id: page
    objectName: "ContractDetailScreen"
    // The contract's integer id.
    property var contractId
    // Ends the page; the page that opened it loads again whatever it answers.
    signal closed(bool changed)

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "‹"
                font.pixelSize: 22
                onClicked: page.closed(false)
            }
            Label {
                text: "Müqavilə"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
        }
    }

    PlaceholderScreen {
        anchors.fill: parent
        title: "Müqavilə"
    }
}
