pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The appraisers, active and inactive: the search field (the server searches
// the submitted text), one card per appraiser, the add and edit dialog and
// deletion after a confirmation.
Item {
    id: root
    objectName: "AppraisersScreen"

    AppraisersState {
        id: book
        objectName: "appraisersState"
    }


    function openEditor(row) {
        const dialog = editorDialog.createObject(root, { row: row }) as AppDialog
        dialog.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            radius: 14
            color: App.cardColor
            border.width: 1
            border.color: search.activeFocus ? App.brandAmber : App.scheme.outlineVariant

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 8
                AppIcon {
                    name: "search"
                    size: 22
                    color: App.subtextColor
                }
                TextField {
                    id: search
                    objectName: "searchField"
                    Layout.fillWidth: true
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    placeholderText: "Ada / telefona görə axtar…"
                    // Named by its hint: it has no label of its own.
                    Accessible.name: placeholderText
                    placeholderTextColor: App.subtextColor
                    color: App.textColor
                    selectByMouse: true
                    onAccepted: book.submitSearch(text)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: book.phase === LoadState.Loading
                running: visible
            }

            Label {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: book.phase === LoadState.Empty
                text: "Heç bir zərgər qeydə alınmayıb"
                textFormat: Text.PlainText
                color: App.subtextColor
            }

            ListView {
                id: list
                objectName: "appraiserList"
                anchors.fill: parent
                visible: book.phase === LoadState.Shown
                model: book.rows
                spacing: 8
                clip: true
                ScrollBar.vertical: ScrollBar { }
                bottomMargin: 88

                delegate: AppCard {
                    id: card
                    required property int index
                    required property bool editable
                    required property string name
                    required property string phoneLine
                    required property string notes
                    required property bool active
                    required property string confirmTitle
                    required property string menuName
                    readonly property bool manageable: book.canManage && editable
                    objectName: "appraiserCard"
                    width: ListView.view.width
                    padding: 0

                    ItemDelegate {
                        id: cardButton
                        objectName: "appraiserButton"
                        focusPolicy: Qt.StrongFocus
                        text: card.name
                        padding: 12
                        // Inside the card: the list cuts what lies beyond its sides.
                        FocusRing { control: cardButton; anchors.margins: 1; radius: card.radius - 1 }
                        leftPadding: 14
                        rightPadding: 6
                        enabled: card.manageable
                        onClicked: root.openEditor(card.index)
                        background: Rectangle {
                            radius: card.radius
                            color: App.textColor
                            opacity: cardButton.down ? 0.10 : cardButton.hovered ? 0.04 : 0
                        }
                        contentItem: cardContent
                        readonly property Item cardContent: RowLayout {
                            spacing: 14
                            Rectangle {
                                objectName: "appraiserAvatar"
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44
                                Layout.alignment: Qt.AlignTop
                                radius: 22
                                color: card.active ? App.amberTint : App.greyTint
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: "person"
                                    size: 24
                                    color: card.active ? App.amberText : App.grey
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Label {
                                    objectName: "appraiserName"
                                    Layout.fillWidth: true
                                    text: card.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.bodyLarge
                                    font.weight: Font.Bold
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "appraiserPhone"
                                    Layout.fillWidth: true
                                    visible: text !== ""
                                    text: card.phoneLine
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "appraiserNotes"
                                    Layout.fillWidth: true
                                    visible: text !== ""
                                    text: card.notes
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Type.label
                                    color: App.subtextColor
                                }
                                Label {
                                    objectName: "inactiveMark"
                                    visible: !card.active
                                    text: "Deaktiv"
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.label
                                    font.weight: Font.Bold
                                    color: App.orange
                                }
                            }
                            ToolButton {
                                objectName: "appraiserMenuButton"
                                Accessible.name: card.menuName
                                visible: card.manageable
                                implicitWidth: 40
                                implicitHeight: 40
                                Layout.alignment: Qt.AlignTop
                                onClicked: menu.popup()
                                contentItem: AppIcon {
                                    name: "more_vert"
                                    size: 22
                                    color: App.subtextColor
                                }
                                Menu {
                                    id: menu
                                    objectName: "appraiserMenu"
                                    margins: 8
                                    MenuItem {
                                        objectName: "editItem"
                                        text: "Düzəliş"
                                        onTriggered: root.openEditor(card.index)
                                        contentItem: Row {
                                            spacing: 12
                                            AppIcon { name: "edit"; size: 20; color: App.textColor; anchors.verticalCenter: parent.verticalCenter }
                                            Label { text: "Düzəliş"; textFormat: Text.PlainText; color: App.textColor; anchors.verticalCenter: parent.verticalCenter }
                                        }
                                    }
                                    MenuItem {
                                        objectName: "deleteItem"
                                        text: "Sil"
                                        onTriggered: deleteDialog.ask(card.index, card.confirmTitle)
                                        contentItem: Row {
                                            spacing: 12
                                            AppIcon { name: "delete"; size: 20; color: App.moneyOutRed; anchors.verticalCenter: parent.verticalCenter }
                                            Label { text: "Sil"; textFormat: Text.PlainText; color: App.textColor; anchors.verticalCenter: parent.verticalCenter }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            PullToRefresh {
                flickable: list
                anchors.fill: list
                onRefresh: book.reload()
            }
        }
    }

    // "Yeni zərgər".
    RoundButton {
        objectName: "newAppraiserButton"
        text: "Yeni zərgər"
        visible: book.canManage
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        radius: 16
        highlighted: true
        Material.background: App.brandAmber
        Material.foreground: App.onFilled
        Material.elevation: 6
        onClicked: root.openEditor(-1)
        contentItem: Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 22
                color: App.onFilled
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Yeni zərgər"
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.DemiBold
                color: App.onFilled
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property int row: -1
        function ask(index, question) {
            row = index
            title = question
            open()
        }
        text: "Bu zərgər siyahıdan silinəcək. Mövcud müqavilələrdə adı qalır."
        cancelText: "Xeyr"
        onConfirmed: book.remove(deleteDialog.row)
    }

    // The add and edit dialog: made anew for each opening, gone once closed.
    Component {
        id: editorDialog
        AppDialog {
            id: dialog
            objectName: "appraiserDialog"
            // The row being edited, or -1 for a new appraiser.
            required property int row
            Component.onCompleted: if (row >= 0) form.editRow(book, row)

            maxWidth: 0
            closePolicy: form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onOpened: nameField.input.forceActiveFocus()
            onClosed: dialog.destroy()

            AppraiserEditor {
                id: form
                objectName: "appraiserEditor"
                onSaved: dialog.close()
            }

            contentItem: dialogContent
            readonly property Item dialogContent: ColumnLayout {
                spacing: 12
                Label {
                    objectName: "dialogTitle"
                    Layout.fillWidth: true
                    text: form.title
                    textFormat: Text.PlainText
                    font.pixelSize: Type.headline
                    font.weight: Font.Bold
                    color: App.textColor
                }
                ColumnLayout {
                    Layout.preferredWidth: Math.min(400, (dialog.parent ? dialog.parent.width : 448) - 96)
                    spacing: 10
                    FormField {
                        id: nameField
                        input.objectName: "nameField"
                        Layout.fillWidth: true
                        label: "Ad Soyad Ata adı *"
                        invalid: form.refusals["nameField"] !== undefined
                        text: form.name
                        onEdited: (typed) => {
                            form.name = typed
                            form.clearRefusal("nameField")
                        }
                    }
                    FormField {
                        input.objectName: "phoneField"
                        Layout.fillWidth: true
                        label: "Telefon"
                        input.inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: form.phone
                        onEdited: (typed) => form.phone = typed
                    }
                    FormTextArea {
                        input.objectName: "notesField"
                        Layout.fillWidth: true
                        lines: 2
                        label: "Qeyd (opsional)"
                        inputMethodHints: Qt.ImhMultiLine
                        text: form.notes
                        onTextChanged: if (text !== form.notes) form.notes = text
                    }
                    Switch {
                        objectName: "activeSwitch"
                        Layout.fillWidth: true
                        text: "Aktiv (dropdown-da göstərilir)"
                        checked: form.active
                        onToggled: form.active = checked
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    Button {
                        objectName: "cancelButton"
                        text: "Ləğv et"
                        flat: true
                        enabled: !form.saving
                        onClicked: dialog.close()
                    }
                    Button {
                        objectName: "saveButton"
                        text: "Yadda saxla"
                        DialogKeys.primary: true
                        enabled: !form.saving
                        highlighted: true
                        Material.background: App.brandAmber
                        Material.foreground: App.onFilled
                        onClicked: form.save()
                        contentItem: rowContent
                        readonly property Item rowContent: Item {
                            implicitWidth: Math.max(saveLabel.implicitWidth, 20)
                            implicitHeight: 20
                            Label {
                                id: saveLabel
                                anchors.centerIn: parent
                                visible: !form.saving
                                text: "Yadda saxla"
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: App.onFilled
                            }
                            BusyIndicator {
                                objectName: "saveSpinner"
                                anchors.centerIn: parent
                                width: 20
                                height: 20
                                visible: form.saving
                                running: visible
                                Material.accent: App.onFilled
                            }
                        }
                    }
                }
            }
        }
    }
}
