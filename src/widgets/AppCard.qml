import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Varnel

// The rounded card that frames every content block (AppCard): its one child
// fills the inner area, 20 logical pixels from every side unless `padding`
// says otherwise. Dark: the dark card colour with a thin border, no shadow;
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

    background: Rectangle {
        radius: card.radius
        color: App.cardColor
        border.width: App.dark ? 1 : 0
        border.color: App.darkCardBorder
        // Beneath the card (a child with a negative z is drawn under its parent).
        BoxShadow {
            z: -1
            visible: !App.dark
            source: parent
            offsetY: 4
            blurRadius: 18
            spreadRadius: 0
            color: App.cardShadow
        }
    }
}
