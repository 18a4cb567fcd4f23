pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The actions of the contract page's title bar: edit, delete, the receipt
// and the contract's document (its spinner while the document is made).
RowLayout {
    id: bar
    property ContractDetailState detail
    signal deleteAsked()

    ToolButton {
        objectName: "editAction"
        Accessible.name: ToolTip.text
        visible: bar.detail.canEdit
        enabled: !bar.detail.busy
        ToolTip.visible: hovered
        ToolTip.text: "Düzəliş"
        contentItem: AppIcon { name: "edit"; size: 22; opacity: parent.enabled ? 1 : 0.4 }
        onClicked: bar.detail.edit()
    }
    ToolButton {
        objectName: "deleteAction"
        Accessible.name: ToolTip.text
        visible: bar.detail.canDelete
        ToolTip.visible: hovered
        ToolTip.text: "Müqaviləni sil"
        contentItem: AppIcon { name: "delete"; color: App.dangerRed; size: 22 }
        onClicked: bar.deleteAsked()
    }
    ToolButton {
        objectName: "receiptAction"
        Accessible.name: ToolTip.text
        visible: bar.detail.canPrint
        enabled: !bar.detail.busy
        ToolTip.visible: hovered
        ToolTip.text: "Qəbz çapı"
        contentItem: AppIcon { name: "receipt_long"; size: 22; opacity: parent.enabled ? 1 : 0.4 }
        onClicked: bar.detail.printReceipt()
    }
    ToolButton {
        objectName: "documentAction"
        Accessible.name: ToolTip.text
        visible: bar.detail.canPrint
        enabled: !bar.detail.busy
        ToolTip.visible: hovered
        ToolTip.text: "Müqavilə çapı"
        contentItem: Item {
            implicitWidth: 22
            implicitHeight: 22
            AppIcon { anchors.centerIn: parent; name: "print"; size: 22; visible: !bar.detail.busy }
            // In the tool bar's own text colour, seen on the light bar too.
            BusyIndicator {
                objectName: "documentBusy"
                anchors.centerIn: parent
                width: 20; height: 20
                visible: bar.detail.busy
                running: visible
                Material.accent: App.appBarForeground
            }
        }
        onClicked: bar.detail.printContract()
    }
}
