import QtQuick
import QtQuick.Controls
import Varnel

// The finance panel's ring of how much of a customer's total has been paid:
// the paid fraction as an arc over the border colour, its percentage inside.
Item {
    id: ring
    property real fraction: 0
    property string text
    property color tint: App.financeGreen

    implicitWidth: 36
    implicitHeight: 36

    onFractionChanged: canvas.requestPaint()
    onTintChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 4
            ctx.strokeStyle = App.divider
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 3, 0, 2 * Math.PI)
            ctx.stroke()
            if (ring.fraction > 0) {
                ctx.strokeStyle = ring.tint
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, width / 2 - 3, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring.fraction)
                ctx.stroke()
            }
        }
    }

    Label {
        objectName: ring.objectName + "Text"
        anchors.centerIn: parent
        text: ring.text
        textFormat: Text.PlainText
        font.pixelSize: Type.tiny
        font.weight: Font.Bold
        color: App.textColor
    }
}
