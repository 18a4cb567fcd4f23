import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Varnel

// A form's on/off setting across the form's width: its words at the row's
// start, the switch at its end, the whole row pressed by a click, Space or
// the screen reader's toggle. A Switch, so that a screen reader reads it as
// one (a SwitchDelegate is read as a list's row, and toggles nothing).
//   SwitchRow { objectName: "notifySwitch"; Layout.fillWidth: true; text: "Bildirişlər aktiv"
//               checked: form.notifyEnabled; onToggled: form.notifyEnabled = checked }
Switch {
    id: row
    Accessible.name: row.text

    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    horizontalPadding: 16
    verticalPadding: 8
    spacing: 16
    // The size of the form's typed text.
    font.pixelSize: Type.title

    indicator: SwitchIndicator {
        x: row.mirrored ? row.leftPadding : row.width - width - row.rightPadding
        y: row.topPadding + (row.availableHeight - height) / 2
        control: row

        Ripple {
            x: parent.handle.x + parent.handle.width / 2 - width / 2
            y: parent.handle.y + parent.handle.height / 2 - height / 2
            width: 28
            height: 28
            pressed: row.pressed
            active: row.enabled && (row.down || row.hovered)
            color: row.checked ? row.Material.highlightedRippleColor : row.Material.rippleColor
        }
    }

    contentItem: Label {
        leftPadding: row.mirrored ? row.indicator.width + row.spacing : 0
        rightPadding: row.mirrored ? 0 : row.indicator.width + row.spacing
        text: row.text
        textFormat: Text.PlainText
        font: row.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
