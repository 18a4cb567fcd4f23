import QtQuick
import QtQuick.Controls
import Varnel

// The caption over a block of the contract page ("Girovlar", "Ödənişlər").
Label {
    font.pixelSize: Type.title
    font.weight: Font.Bold
    color: App.textColor
    topPadding: 8
}
