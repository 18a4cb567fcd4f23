import QtQuick
import QtQuick.Controls
import Varnel

// The finance panel's "i": it opens the panel's explanation dialog with
// its text.
ToolButton {
    id: infoButton
    property string info
    property FinanceInfoDialog dialog
    property color tint: App.subtextColor
    Accessible.name: "Ətraflı"
    implicitWidth: 32
    implicitHeight: 32
    padding: 4
    contentItem: AppIcon { name: "info_outline"; size: 18; color: infoButton.tint }
    onClicked: infoButton.dialog.show(infoButton.info, true)
}
