import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Varnel

// Pull-to-refresh for a list: laid over the list (anchors.fill: list), it
// follows the list's pull beyond its top and asks for a refresh when the
// pull, released, went past the threshold; turning a mouse wheel upwards (or
// sliding two fingers down a touchpad) at the list's top pulls it as far
// (WheelPull). The indicator spins while `refreshing` is true. It takes no
// input.
//   PullToRefresh { flickable: list; anchors.fill: list; refreshing: state.loading; onRefresh: state.reload() }
Item {
    id: ptr
    property Flickable flickable
    property bool refreshing: false
    property real threshold: 72
    signal refresh()

    readonly property real pull: flickable ? Math.max(0, -flickable.verticalOvershoot, wheel.pull) : 0
    readonly property bool armed: pull >= threshold

    clip: true

    WheelPull {
        id: wheel
        flickable: ptr.flickable
        threshold: ptr.threshold
        enabled: !ptr.refreshing
        onRefresh: ptr.refresh()
    }

    Connections {
        target: ptr.flickable
        function onDraggingVerticallyChanged() {
            if (!ptr.flickable.draggingVertically && ptr.armed && !ptr.refreshing)
                ptr.refresh()
        }
    }

    Item {
        id: indicator
        objectName: "refreshIndicator"
        width: 40
        height: 40
        x: (ptr.width - width) / 2
        y: ptr.refreshing ? 16 : Math.min(ptr.pull, ptr.threshold) * 0.75 - height
        visible: ptr.refreshing || ptr.pull > 0
        opacity: ptr.refreshing ? 1 : Math.min(1, ptr.pull / ptr.threshold)
        Behavior on y { enabled: ptr.refreshing; NumberAnimation { duration: 150 } }

        BoxShadow {
            source: face
            offsetY: 2
            blurRadius: 8
            color: App.indicatorShadow
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: width / 2
            color: App.cardColor
        }
        AppIcon {
            anchors.centerIn: parent
            visible: !ptr.refreshing
            name: "refresh"
            size: 24
            color: App.scheme.primary
            rotation: ptr.pull / ptr.threshold * 270
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: ptr.refreshing
            running: ptr.refreshing
            implicitWidth: 32
            implicitHeight: 32
        }
    }
}
