import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Varnel

// One key metric: its icon and change badge, the value and the label; the
// coloured style sits on the violet-to-blue gradient.
PlainButton {
    id: card
    required property var modelData
    required property dashboardLook look
    property bool coloured: false
    signal tapped()

    implicitHeight: column.implicitHeight + 32

    text: card.modelData.label
    onClicked: card.tapped()

    AppCard {
        anchors.fill: parent
        visible: !card.coloured
        padding: 16
        Item { }
    }
    GradientBox {
        id: box
        objectName: "metricGradient"
        anchors.fill: parent
        visible: card.coloured
        radius: 18
        colors: [card.look.gradientStart, card.look.gradientMiddle, card.look.gradientEnd]
        BoxShadow {
            z: -1
            source: box
            offsetY: 6
            blurRadius: 16
            color: card.look.gradientShadow
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            AppIcon {
                name: card.modelData.icon
                size: 22
                color: card.coloured ? card.look.white : App.subtextColor
                opacity: card.coloured ? 0.6 : 1
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "badge"
                visible: card.modelData.hasBadge
                implicitWidth: badgeRow.implicitWidth + 12
                implicitHeight: badgeRow.implicitHeight + 6
                radius: 20
                color: card.coloured ? card.look.whiteFill
                                     : (card.modelData.badgeUp ? card.look.upFill : card.look.downFill)
                RowLayout {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 2
                    readonly property color ink: card.coloured ? card.look.white
                                                 : (card.modelData.badgeUp ? card.look.upText : card.look.downText)
                    AppIcon {
                        objectName: "badgeArrow"
                        name: card.modelData.badgeUp ? "arrow_upward" : "arrow_downward"
                        size: 12
                        color: badgeRow.ink
                    }
                    Label {
                        objectName: "badgeText"
                        text: card.modelData.badgeText
                        textFormat: Text.PlainText
                        color: badgeRow.ink
                        font.pixelSize: Type.tiny
                        font.weight: Font.Bold
                    }
                }
            }
        }
        Label {
            objectName: "metricValue"
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            text: card.modelData.value
            textFormat: Text.PlainText
            color: card.coloured ? card.look.white : App.textColor
            font.pixelSize: Type.figureLarge
            font.weight: Font.Black
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            verticalAlignment: Text.AlignVCenter
        }
        Label {
            objectName: "metricLabel"
            Layout.fillWidth: true
            text: card.modelData.label
            textFormat: Text.PlainText
            color: card.coloured ? card.look.white : App.subtextColor
            opacity: card.coloured ? 0.7 : 1
            font.pixelSize: Type.caption
            elide: Text.ElideRight
        }
    }
}
