pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Varnel

// A group of adjoining toggle buttons (Material 3 segmented button). It is
// controlled: it shows `value` (or `values` with multiSelect) as selected and
// says which segment was pressed through picked(value); the owner sets the
// selection.
//   SegmentedButtons { options: [{value: "in", label: "Mədaxil"}, {value: "out", label: "Məxaric", icon: "north_east"}]
//                      value: state.direction; onPicked: (v) => state.direction = v }
Control {
    id: group
    property var options: []
    property var value
    property bool multiSelect: false
    property var values: []
    property bool showSelectedIcon: true
    signal picked(var value)

    function isSelected(v) {
        if (multiSelect)
            return values !== undefined && values !== null && values.indexOf(v) >= 0
        return v === value
    }

    readonly property int segmentCount: options ? options.length : 0
    readonly property real segmentHeight: 40

    implicitHeight: segmentHeight
    implicitWidth: {
        let w = 0
        for (let i = 0; i < segments.count; ++i)
            w = Math.max(w, segments.itemAt(i) ? segments.itemAt(i).implicitWidth : 0)
        return w * segmentCount
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: segmentRow
    readonly property Item segmentRow: Item {
        Row {
            anchors.fill: parent
            Repeater {
                id: segments
                model: group.options
                delegate: AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: group.isSelected(modelData.value)
                    readonly property bool first: index === 0
                    readonly property bool last: index === group.segmentCount - 1
                    objectName: "segment-" + String(modelData.value)
                    text: segment.modelData.label !== undefined ? String(segment.modelData.label) : ""

                    width: group.segmentCount > 0 ? group.width / group.segmentCount : 0
                    height: group.height
                    implicitWidth: implicitContentWidth + 24
                    enabled: modelData.enabled === undefined || modelData.enabled
                    onClicked: group.picked(modelData.value)
                    FocusRing {
                        control: segment
                        radius: (segment.first || segment.last) ? height / 2 : 3
                    }

                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: (segment.first || segment.last) ? height / 2 : 0
                            color: segment.selected ? App.scheme.secondaryContainer : "transparent"
                            Rectangle {
                                // squares the inner side of an end segment
                                visible: (segment.first !== segment.last)
                                width: parent.width / 2
                                height: parent.height
                                x: segment.first ? parent.width / 2 : 0
                                color: parent.color
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: (segment.first || segment.last) ? height / 2 : 0
                            color: App.scheme.onSurface
                            opacity: segment.down ? 0.10 : segment.hovered ? 0.06 : 0
                        }
                    }

                    // The label's colour, which the icon shares.
                    readonly property color tone: !enabled ? App.tint(App.scheme.onSurface, 0.38)
                                                  : selected ? App.scheme.onSecondaryContainer : App.scheme.onSurface

                    contentItem: Item {
                        // The size of the row it centres.
                        implicitWidth: children[0].implicitWidth
                        implicitHeight: children[0].implicitHeight
                        Row {
                            anchors.centerIn: parent
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                // A segment with an icon of its own keeps it when chosen;
                                // one without shows the tick.
                                readonly property bool own: !!segment.modelData.icon
                                visible: own || (segment.selected && group.showSelectedIcon)
                                name: own ? segment.modelData.icon : "check"
                                size: 18
                                color: segment.tone
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: segment.modelData.label !== undefined ? String(segment.modelData.label) : ""
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Medium
                                color: segment.tone
                            }
                        }
                    }
                }
            }
        }

        // The outline and the lines between the segments.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: App.scheme.outline
        }
        Repeater {
            model: Math.max(0, group.segmentCount - 1)
            Rectangle {
                required property int index
                x: Math.round((index + 1) * group.width / group.segmentCount)
                width: 1
                height: parent.height
                color: App.scheme.outline
            }
        }
    }
}
