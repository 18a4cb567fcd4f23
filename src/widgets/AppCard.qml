import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Varnel

// The rounded card that frames every content block (AppCard): its one child
// fills the inner area, 20 logical pixels from every side unless `padding`
// says otherwise. Dark: 0xFF1E222A with a thin 0xFF2E333D border, no shadow;
// light: white, no border, a soft shadow.
Control {
    id: card
    default property Item child
    property real radius: 22

    padding: 20
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    contentItem: child

    background: Item {
        BoxShadow {
            visible: !App.dark
            source: face
            offsetY: 4
            blurRadius: 18
            spreadRadius: 0
            color: Qt.rgba(0, 0, 0, 0.07)
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: card.radius
            color: App.cardColor
            border.width: App.dark ? 1 : 0
            border.color: App.darkCardBorder
        }
    }
}
