import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The title of a card of the finance panel, its subtitle when it has one,
// and the button that explains the card.
RowLayout {
    id: cardTitle
    property string text
    property string subtitle
    property string info
    property FinanceInfoDialog dialog
    Layout.fillWidth: true
    spacing: 8
    Label {
        text: cardTitle.text
        textFormat: Text.PlainText
        font.pixelSize: Type.title
        font.weight: Font.Bold
        color: App.textColor
        elide: Text.ElideRight
        Layout.fillWidth: cardTitle.subtitle === ""
    }
    Label {
        visible: cardTitle.subtitle !== ""
        Layout.fillWidth: true
        text: cardTitle.subtitle
        textFormat: Text.PlainText
        font.pixelSize: Type.label
        color: App.subtextColor
    }
    FinanceInfoButton { info: cardTitle.info; dialog: cardTitle.dialog }
}
