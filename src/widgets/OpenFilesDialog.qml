pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The program's own dialog that opens several files, shown where the system
// has none (FileDialogs::openFiles): the folder shown with a way up, its
// folders and the files its filter lets through, of which a press chooses
// one, Ctrl+press and Shift+press more, Ctrl+A all (OpenDialogState). "Aç"
// or a double press on a chosen file opens the choice. Its properties are
// named as Qt Quick's FileDialog names them: it answers `selectedFiles`
// through accepted(), or rejected().
AppDialog {
    id: dialog
    objectName: "openFilesDialog"
    required property Window parentWindow
    property int fileMode: 1 // FileDialog.OpenFiles
    property var nameFilters: []
    property url currentFolder
    property var selectedFiles: []
    property string acceptLabel: "Aç"
    property string rejectLabel: "İmtina"

    parent: parentWindow.contentItem
    width: Math.min(720, parentWindow.width - 48)
    height: Math.min(640, parentWindow.height - 48)
    topPadding: 20
    closePolicy: Popup.CloseOnEscape
    header: Label {
        objectName: "openDialogTitle"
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

    OpenDialogState {
        id: chooser
        objectName: "openDialogState"
        nameFilters: dialog.nameFilters
        onFolderChanged: dialog.currentFolder = chooser.folderUrl
    }
    Component.onCompleted: chooser.propose(dialog.currentFolder)

    function finish() {
        if (chooser.chosenCount === 0)
            return
        dialog.selectedFiles = chooser.chosenUrls
        dialog.accept()
    }

    // Ctrl+A: every file of the folder.
    Shortcut {
        sequence: "Ctrl+A"
        onActivated: chooser.chooseAll()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "openFolderUp"
                Accessible.name: "Üst qovluq"
                enabled: !chooser.atRoot
                onClicked: chooser.up()
                contentItem: AppIcon { name: "arrow_upward"; size: 20; color: App.textColor }
            }
            Label {
                objectName: "openFolderPath"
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
                objectName: "openEntries"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: chooser.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property string name
                    required property bool folder
                    required property bool chosen
                    objectName: "openEntry_" + name
                    focusPolicy: Qt.StrongFocus
                    text: row.name
                    highlighted: row.chosen
                    Accessible.selectable: !row.folder
                    Accessible.selected: row.chosen
                    // Inside the row: the list cuts what lies beyond its sides.
                    FocusRing { control: row; anchors.margins: 1; radius: 4 }
                    width: entries.width
                    height: 40
                    onClicked: chooser.press(row.index)
                    onDoubleClicked: if (chooser.activate(row.index)) dialog.finish()
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon {
                            name: row.folder ? "folder" : "image"
                            size: 20
                            color: row.folder || row.chosen ? App.brandAmber : App.subtextColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.weight: row.chosen ? Font.DemiBold : Font.Normal
                            color: App.textColor
                        }
                    }
                }
            }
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
                objectName: "openFilter"
                Layout.fillWidth: true
                text: dialog.nameFilters.join(", ")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.caption
                color: App.textColor
            }
        }
    }

    footer: DialogButtonBox {
        // On the dialog's ground: the style's own is a square band of another colour.
        background: Item { }
        rightPadding: 16
        bottomPadding: 16
        Button {
            objectName: "openReject"
            text: dialog.rejectLabel
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "openAccept"
            text: dialog.acceptLabel
            enabled: chooser.chosenCount > 0
            highlighted: true
            DialogKeys.primary: true
            onClicked: dialog.finish()
        }
    }
}
