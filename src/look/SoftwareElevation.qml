import QtQuick
import Varnel

// The elevation effect of the Material style's raised controls under the
// software renderer (software_look.h): the control itself, as it is, over a
// plain shadow that grows with the elevation. The properties are those the
// style sets.
Item {
    id: effect
    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false
    readonly property Item sourceItem: source ? source.sourceItem : null

    // The control's ground, read untyped: not every ground has a radius.
    readonly property var ground: sourceItem
    readonly property real radius: ground && ground.radius !== undefined ? ground.radius : 0
    readonly property int depth: Math.max(0, Math.min(elevation, 24))

    Rectangle {
        visible: effect.depth > 0 && effect.sourceItem !== null
        x: effect.fullWidth ? 0 : -Math.min(effect.depth, 4) / 4
        y: Math.ceil(effect.depth / 2)
        width: effect.width - 2 * x
        height: effect.height
        radius: effect.radius
        color: App.elevationFar
    }
    Rectangle {
        visible: effect.depth > 0 && effect.sourceItem !== null
        y: Math.max(1, Math.floor(effect.depth / 4))
        width: effect.width
        height: effect.height
        radius: effect.radius
        color: App.elevationNear
    }
    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: effect.sourceItem
        hideSource: false
    }
}
