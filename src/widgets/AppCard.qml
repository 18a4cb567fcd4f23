import QtQuick
import QtQuick.Controls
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
        // Beneath the card (a child with a negative z is drawn under its
        // parent): one picture of a blurred rounded rectangle in the shadow
        // colour, 4 pixels lower, its corners kept and its edges stretched
        // to the card's size (40 pixels of blur around a radius of 40, rounder than the card).
        BorderImage {
            z: -1
            visible: !App.dark
            x: -40
            y: -36
            width: parent.width + 80
            height: parent.height + 80
            border { left: 80; top: 80; right: 80; bottom: 80 }
            source: "qrc:/assets/card_shadow.png"
        }
    }
}
