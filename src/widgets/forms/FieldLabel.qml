import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The name above a field of a form, in the page's secondary text; cut short
// with an ellipsis, or wrapped when told (wrapMode: Text.Wrap). A screen
// reader reads the field that follows it by this name.
Label {
    id: caption
    Layout.fillWidth: true
    textFormat: Text.PlainText
    font.pixelSize: Type.label
    font.weight: Font.Medium
    color: App.subtextColor
    elide: wrapMode === Text.NoWrap ? Text.ElideRight : Text.ElideNone

    AccessibleName { after: caption; name: caption.text }
}
