import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The decorative brand panel beside the sign-in form: the painted golden
// scene (VarnelBackdrop), the name badge, the floating logo, the slogan and
// the support card, which asks for `support`.
Item {
    id: panel
    objectName: "animatedPanel"
    signal support()

    // The scene follows the pointer while it hovers; the handler takes no
    // events from the controls above it.
    HoverHandler {
        id: hover
        onPointChanged: if (hovered) backdrop.setPointer(point.position)
        onHoveredChanged: if (!hovered) backdrop.clearPointer()
    }

    VarnelBackdrop {
        id: backdrop
        objectName: "brandBackdrop"
        anchors.fill: parent
    }

    Rectangle {
        objectName: "brandBadge"
        x: 26
        y: 26
        width: badgeText.implicitWidth + 28
        height: badgeText.implicitHeight + 16
        radius: 20
        color: App.tint(App.viewerBackground, 0.32)
        border.width: 1
        border.color: App.tint(App.onFilled, 0.24)
        Label {
            id: badgeText
            anchors.centerIn: parent
            text: "VARNEL ROROZUV"
            textFormat: Text.PlainText
            color: App.onFilled
            font.pixelSize: Type.tiny
            font.weight: Font.Bold
            font.letterSpacing: 1.3
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 0

        // The floating logo: it rises and sinks by 5 and breathes by 3 % once
        // a loop, its glow brightening as it sinks.
        Item {
            id: hero
            objectName: "heroLogo"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 310
            implicitHeight: logo.paintedHeight > 0 ? logo.paintedHeight : 110
            scale: backdrop.logoScale
            transform: Translate { y: backdrop.logoShift }

            HeroGlow {
                id: glow
                anchors.centerIn: parent
                width: hero.width + 2 * glow.margin
                height: hero.height + 2 * glow.margin
                box: Qt.size(hero.width, hero.height)
                opacity: backdrop.logoGlowOpacity
            }
            Image {
                id: logo
                width: 310
                source: "qrc:/assets/logo_full.png"
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 620
            }
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
            Layout.maximumWidth: parent.width
            text: "Girov • Müqavilə • Ödəniş"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: App.onFilled
            font.pixelSize: Type.displayLarge
            font.weight: Font.ExtraBold
            font.letterSpacing: 0.4
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            Layout.maximumWidth: parent.width
            text: "Rorozuv fəaliyyətini vahid sistemdə idarə edin."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: App.tint(App.onFilled, 0.8)
            font.pixelSize: Type.title
            lineHeight: 1.45
        }
    }

    Rectangle {
        id: card
        objectName: "brandSupportCard"
        x: 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        width: Math.min(cardRow.implicitWidth + 24, panel.width - 60)
        height: cardRow.implicitHeight + 20
        radius: 14
        color: App.tint(App.onFilled, 0.10)
        border.width: 1
        border.color: App.tint(App.onFilled, 0.24)

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: App.onFilled
            opacity: cardTap.pressed ? 0.12 : (cardTap.hovered ? 0.05 : 0)
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }

        RowLayout {
            id: cardRow
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
            Rectangle {
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: App.signInRed
                AppIcon {
                    anchors.centerIn: parent
                    name: "headset_mic"
                    size: 16
                    color: App.onFilled
                }
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Dəstək"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: App.onFilled
                    font.pointSize: 12.5 * 72 / (Screen.logicalPixelDensity * 25.4) // 12.5 px; a pixelSize is whole
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    text: "Ətraflı üçün klikləyin"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: App.tint(App.onFilled, 0.7)
                    font.pixelSize: Type.tiny
                }
            }
            AppIcon {
                name: "chevron_right"
                size: 18
                color: App.tint(App.onFilled, 0.54)
            }
        }

        // Over the whole card: a click, Tab and Space or Return open it.
        PlainButton {
            id: cardTap
            objectName: "brandSupportButton"
            anchors.fill: parent
            text: "Dəstək"
            onClicked: panel.support()
            FocusRing { control: cardTap; radius: 17 }
        }
    }
}
