import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// A figure tile of the pawn reports: the caption over its value on one line,
// cut with an ellipsis or, with `fit`, scaled down to fit. `figure` is one of
// PawnReportState.figures.
ColumnLayout {
    id: tile
    property pawnFigure figure

    width: 190
    spacing: 4

    Label {
        objectName: "kpiCaption"
        Layout.fillWidth: true
        text: tile.figure.caption
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Type.caption
        color: App.subtextColor
    }
    Label {
        objectName: "kpiValue"
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        text: tile.figure.value
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: tile.figure.fit ? Text.ElideNone : Text.ElideRight
        fontSizeMode: tile.figure.fit ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 9
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Type.titleLarge
        font.weight: tile.figure.bold ? Font.Black : Font.ExtraBold
        color: tile.figure.tone === "danger" ? App.dangerRed
             : tile.figure.tone === "received" ? App.moneyInGreen : App.textColor
    }
}
