import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The full-page form for a new contract (still to come: its title only).
Page {
    id: page
    objectName: "ContractCreateScreen"
    // Ends the page; true after a save.
    signal closed(bool saved)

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
                text: "Yeni müqavilə"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
        }
    }

    PlaceholderScreen {
        anchors.fill: parent
        title: "Yeni müqavilə"
    }
}
