pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel

// The legend of a donut: a line per item, its dot level with the first line
// of its label, the label wrapping between its words where it is long, its
// share at the right. The lines are placed by their own sizes, not by a
// layout, so that a window made narrow and wide again leaves every label
// beside its dot. `leastWidth` is the narrowest legend that keeps every word
// and share whole (its donut card puts the legend under the ring below it).
//   DonutLegend { width: 200; items: [{ color, label, share }] }
Item {
    id: legend
    property var items: []
    property int pixelSize: Type.label
    property real dotSize: 10
    property real gap: 8
    property alias spacing: lines.spacing
    readonly property real leastWidth: {
        let w = 0
        for (let i = 0; i < lines.children.length; ++i)
            if (lines.children[i].leastWidth !== undefined)
                w = Math.max(w, lines.children[i].leastWidth)
        return w
    }

    // Its lines take the width it is given: what it asks of a layout is
    // the least it needs.
    implicitWidth: leastWidth
    implicitHeight: lines.implicitHeight

    Column {
        id: lines
        width: legend.width
        spacing: 8

        Repeater {
            model: legend.items
            delegate: Item {
                id: line
                required property var modelData
                readonly property real leastWidth: legend.dotSize + 2 * legend.gap + Math.ceil(widestWord.contentWidth)
                                                   + Math.ceil(share.implicitWidth)
                objectName: "legendLine"
                width: legend.width
                height: Math.max(label.height, share.height)

                Rectangle {
                    objectName: "legendDot"
                    y: Math.round((share.height - height) / 2)
                    width: legend.dotSize
                    height: legend.dotSize
                    radius: legend.dotSize / 2
                    color: line.modelData.color
                }
                Label {
                    id: label
                    objectName: "legendLabel"
                    x: legend.dotSize + legend.gap
                    width: Math.max(0, line.width - x - legend.gap - share.width)
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    // A long name wraps rather than losing its end.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: legend.pixelSize
                    color: App.textColor
                }
                Label {
                    id: share
                    objectName: "legendShare"
                    anchors.right: parent.right
                    text: line.modelData.share
                    textFormat: Text.PlainText
                    font.pixelSize: legend.pixelSize
                    font.weight: Font.Bold
                    color: App.textColor
                }
                // The label laid out a word a line: as wide as its longest word.
                Text {
                    id: widestWord
                    visible: false
                    width: 1
                    wrapMode: Text.WordWrap
                    text: label.text
                    textFormat: Text.PlainText
                    font: label.font
                }
            }
        }
    }
}
