import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The finance panel's explanation of a card: "Məlumat" with its text, or the
// text alone. show(text, titled) opens it.
AppDialog {
    id: infoDialog
    property string text
    property bool titled: true
    function show(text: string, titled: bool) {
        infoDialog.text = text
        infoDialog.titled = titled
        open()
    }
    topPadding: 20
    header: RowLayout {
        visible: infoDialog.titled
        spacing: 8
        Item { implicitWidth: 16 }
        AppIcon { name: "info"; size: 22; color: App.brandAmber }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 4
            text: "Məlumat"
            textFormat: Text.PlainText
            font.pixelSize: Type.titleLarge
            font.weight: Font.Bold
            color: App.textColor
        }
    }
    Label {
        objectName: "infoText"
        width: parent.width
        text: infoDialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Type.body
        color: App.textColor
    }
    footer: RowLayout {
        Item { Layout.fillWidth: true }
        Button {
            objectName: "infoClose"
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            text: "Bağla"
            flat: true
            onClicked: infoDialog.close()
        }
    }
}
