pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The program's own save-file dialog, shown where the system has none
// (FileDialogs::saveFile): the folder shown with a way up, its folders and
// files, and the file name, which stays while the user moves between
// folders and may be a full path. "Yadda saxla" can be pressed as soon as a
// name is typed. Its properties are named as Qt Quick's FileDialog names
// them: it answers `selectedFile` through accepted(), or rejected().
AppDialog {
    id: dialog
    objectName: "saveFileDialog"
    required property Window parentWindow
    property int fileMode: 2 // FileDialog.SaveFile
    property var nameFilters: []
    property url currentFolder
    property url selectedFile
    property string acceptLabel: "Yadda saxla"
    property string rejectLabel: "İmtina"

    parent: parentWindow.contentItem
    width: Math.min(720, parentWindow.width - 48)
    height: Math.min(640, parentWindow.height - 48)
    topPadding: 20
    closePolicy: Popup.CloseOnEscape
    // The title on the card: the style's own stands on a square band of
    // its dialog colour (the page's, here) across the rounded head.
    header: Label {
        objectName: "saveDialogTitle"
        text: dialog.title
        visible: dialog.title.length > 0
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 0
        font.pixelSize: Type.title
        font.bold: true
        color: App.textColor
    }

    SaveDialogState {
        id: chooser
        objectName: "saveDialogState"
        nameFilters: dialog.nameFilters
        onFolderChanged: dialog.currentFolder = chooser.folderUrl
        onNameChanged: {
            dialog.selectedFile = chooser.fileUrl
            if (nameField.text !== chooser.name)
                nameField.text = chooser.name
        }
    }
    Component.onCompleted: chooser.propose(dialog.currentFolder, dialog.selectedFile)
    // The name field has the focus (its `focus`) from the dialog's first
    // frame, its name before the extension selected, so that what is typed
    // at once replaces it.
    onAboutToShow: nameField.select(0, Math.max(0, nameField.text.lastIndexOf(".")))

    function save() {
        const path = chooser.accept()
        if (path.length === 0)
            return
        dialog.selectedFile = chooser.fileUrl
        dialog.accept()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "folderUp"
                Accessible.name: "Üst qovluq"
                enabled: !chooser.atRoot
                onClicked: chooser.up()
                contentItem: AppIcon { name: "arrow_upward"; size: 20; color: App.textColor }
            }
            Label {
                objectName: "folderPath"
                Layout.fillWidth: true
                text: chooser.folder
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                color: App.subtextColor
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "transparent"
            radius: 8
            border.width: 1
            border.color: App.tint(App.subtextColor, 0.3)

            ListView {
                id: entries
                objectName: "folderEntries"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: chooser.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property saveDialogEntry modelData
                    objectName: "entry_" + modelData.name
                    focusPolicy: Qt.StrongFocus
                    text: row.modelData.name
                    // Inside the row: the list cuts what lies beyond its sides.
                    FocusRing { control: row; anchors.margins: 1; radius: 4 }
                    width: entries.width
                    height: 40
                    onClicked: chooser.pick(row.index)
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon {
                            name: row.modelData.folder ? "folder" : "description"
                            size: 20
                            color: row.modelData.folder ? App.brandAmber : App.subtextColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            color: App.textColor
                        }
                    }
                }
            }
        }

        Label {
            Layout.topMargin: 4
            text: "Fayl adı"
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            color: App.subtextColor
        }
        TextField {
            id: nameField
            objectName: "fileNameField"
            Layout.fillWidth: true
            focus: true
            onTextChanged: chooser.name = text
            onAccepted: dialog.save()
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.nameFilters.length > 0
            spacing: 8
            Label {
                text: "Filtr"
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            Label {
                Layout.fillWidth: true
                text: dialog.nameFilters.join(", ")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.caption
                color: App.textColor
            }
        }
        Label {
            objectName: "saveProblem"
            Layout.fillWidth: true
            visible: chooser.problem.length > 0
            text: chooser.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: App.errorRed
        }
    }

    footer: DialogButtonBox {
        // On the dialog's ground: the style's own is a square band of another colour.
        background: Item { }
        rightPadding: 16
        bottomPadding: 16
        Button {
            objectName: "saveReject"
            text: dialog.rejectLabel
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "saveAccept"
            text: dialog.acceptLabel
            enabled: chooser.canSave
            highlighted: true
            onClicked: dialog.save()
        }
    }
}
