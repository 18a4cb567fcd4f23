import QtQuick
import QtQuick.Layouts
import Varnel

// A line across a column, 1 px high, in the palette's divider colour or in
// another of its colours by name: Divider { color: App.scheme.outlineVariant }.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: App.divider
}
