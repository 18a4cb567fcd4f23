import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The appraiser (jeweller) drop-down of the contract forms and the button
// that opens the quick-add dialog.
RowLayout {
    id: picker
    property AppraiserChoice choice
    property string addTooltip: "Yeni zərgər əlavə et"

    spacing: 4

    FormCombo {
        objectName: "appraiserField"
        Layout.fillWidth: true
        label: "Zərgər (A.S.A ata adı)"
        hint: "— seçin —"
        model: picker.choice.options
        currentIndex: picker.choice.currentIndex
        mutedIndex: 0
        onActivated: (i) => picker.choice.choose(i)
    }

    ToolButton {
        objectName: "addAppraiserButton"
        Accessible.name: ToolTip.text
        implicitWidth: 44
        implicitHeight: 44
        ToolTip.visible: hovered
        ToolTip.text: picker.addTooltip
        onClicked: picker.choice.quickAdd()
        contentItem: AppIcon {
            name: "person_add"
            size: 24
            color: App.brandAmber
        }
    }
}
