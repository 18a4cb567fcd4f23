import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// "Yeni zərgər": creates an appraiser on the spot (AppraiserDialogState) and
// hands it to `target`. Opened by runPopup; answers through `request` once
// closed.
AppDialog {
    id: dialog
    objectName: "appraiserDialog"
    property PendingResult request
    property AppraiserChoice target
    property int dialogWidth: 380
    property string emptyNameMessage: "Ad soyad ata adı boş ola bilməz"

    maxWidth: dialogWidth
    title: "Yeni zərgər"

    onOpened: nameField.input.forceActiveFocus()
    onClosed: if (request) request.finish()

    AppraiserDialogState {
        id: dialogState
        target: dialog.target
        emptyNameMessage: dialog.emptyNameMessage
        onCreated: dialog.close()
        onQueued: dialog.close()
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: fields
    readonly property Item fields: ColumnLayout {
        spacing: 12
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.headline
            font.weight: Font.Bold
            color: App.textColor
        }
        FormField {
            id: nameField
            objectName: "appraiserName"
            Layout.fillWidth: true
            label: "Ad Soyad Ata adı *"
        }
        FormField {
            id: phoneField
            objectName: "appraiserPhone"
            Layout.fillWidth: true
            label: "Telefon"
            input.inputMethodHints: Qt.ImhDialableCharactersOnly
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4
            spacing: 8
            Button {
                objectName: "appraiserCancel"
                text: "Ləğv et"
                flat: true
                enabled: !dialogState.busy
                onClicked: dialog.close()
            }
            Button {
                objectName: "appraiserAdd"
                text: "Əlavə et"
                DialogKeys.primary: true
                enabled: !dialogState.busy
                highlighted: true
                Material.accent: App.brandAmber
                onClicked: dialogState.submit(nameField.text, phoneField.text)
                contentItem: Item {
                    // The size of its label.
                    implicitWidth: Math.max(children[0].implicitWidth, 20)
                    implicitHeight: children[0].implicitHeight
                    Label {
                        anchors.centerIn: parent
                        visible: !dialogState.busy
                        text: "Əlavə et"
                        color: App.onFilled
                        font.weight: Font.Medium
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: dialogState.busy
                        running: visible
                        width: 20
                        height: 20
                        Material.accent: App.onFilled
                    }
                }
            }
        }
    }
}
