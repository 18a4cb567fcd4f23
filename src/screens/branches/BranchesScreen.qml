pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The pawnshop's branches: one card per branch, and the add and edit sheet
// with the branch's details, its manager's and the manager's sign-in.
Item {
    id: root
    objectName: "BranchesScreen"

    BranchesState {
        id: book
        objectName: "branchesState"
    }

    function openSheet(row) {
        const sheet = editSheet.createObject(root, { row: row }) as BottomSheet
        sheet.open()
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: book.phase === LoadState.Loading
        running: visible
    }

    Label {
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: book.phase === LoadState.Failed
        text: book.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: App.textColor
    }

    Column {
        objectName: "emptyView"
        anchors.centerIn: parent
        visible: book.phase === LoadState.Empty
        spacing: 8
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "store"
            size: 64
            color: App.subtextColor
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Hələ filial yoxdur"
            textFormat: Text.PlainText
            font.pixelSize: Type.title
            font.weight: Font.Bold
            color: App.textColor
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Aşağıdakı düymə ilə birincini yarat"
            textFormat: Text.PlainText
            color: App.subtextColor
        }
    }

    ListView {
        id: list
        objectName: "branchList"
        anchors.fill: parent
        anchors.margins: 16
        visible: book.phase === LoadState.Shown
        model: book.rows
        spacing: 10
        clip: true
        ScrollBar.vertical: ScrollBar { }
        bottomMargin: 88

        delegate: AppCard {
            id: card
            required property int index
            required property string name
            required property string code
            required property string line
            required property string staff
            required property string contracts
            required property bool active
            required property bool editable
            objectName: "branchCard"
            width: ListView.view.width
            padding: 14

            RowLayout {
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 46
                    Layout.preferredHeight: 46
                    radius: 12
                    color: card.active ? App.amberTint : App.tint(App.brandAmber, 0.06)
                    AppIcon {
                        objectName: "branchIcon"
                        anchors.centerIn: parent
                        name: "store"
                        size: 24
                        color: card.active ? App.brandAmber : App.textColor
                        opacity: card.active ? 1 : 0.26
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100 // takes what the row leaves; long texts are cut
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "branchName"
                            Layout.fillWidth: true
                            // Whole pixels: a width a fraction short of the text cuts it.
                            Layout.preferredWidth: Math.ceil(implicitWidth) + 1
                            Layout.maximumWidth: Math.ceil(implicitWidth) + 1
                            text: card.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        Rectangle {
                            implicitWidth: codeText.implicitWidth + 12
                            implicitHeight: codeText.implicitHeight + 4
                            radius: 6
                            color: App.amberTint
                            Label {
                                id: codeText
                                objectName: "branchCode"
                                anchors.centerIn: parent
                                text: card.code
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                font.weight: Font.Bold
                                color: App.amberText
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                    // No line where the branch has neither address nor phone.
                    Label {
                        objectName: "branchLine"
                        Layout.fillWidth: true
                        visible: card.line !== ""
                        text: card.line
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Type.label
                        color: App.subtextColor
                    }
                    Row {
                        spacing: 14
                        Row {
                            objectName: "staffChip"
                            spacing: 4
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "people"
                                size: 16
                                color: App.subtextColor
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.staff
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                        Row {
                            objectName: "contractsChip"
                            spacing: 4
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "description"
                                size: 16
                                color: App.subtextColor
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.contracts
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                    }
                }
                AppIcon {
                    objectName: "inactiveMark"
                    visible: !card.active
                    name: "pause_circle"
                    size: 22
                    color: App.errorRed
                }
                ToolButton {
                    objectName: "editButton"
                    Accessible.name: "Düzəliş"
                    visible: card.editable
                    implicitWidth: 44
                    implicitHeight: 44
                    onClicked: root.openSheet(card.index)
                    contentItem: AppIcon {
                        name: "edit"
                        size: 22
                        color: App.subtextColor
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

    RoundButton {
        objectName: "newBranchButton"
        text: "Yeni filial"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        radius: 16
        highlighted: true
        Material.background: App.solidButton
        Material.foreground: App.onFilled
        Material.elevation: 6
        onClicked: root.openSheet(-1)
        contentItem: Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add_business"
                size: 22
                color: App.onFilled
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Yeni filial"
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.DemiBold
                color: App.onFilled
            }
        }
    }

    // The add and edit sheet: made anew for each opening, gone once closed.
    Component {
        id: editSheet
        BottomSheet {
            id: sheet
            objectName: "branchSheet"
            // The listed branch to edit; -1 for a new one.
            property int row: -1
            Component.onCompleted: if (row >= 0) form.editRow(row)
            closePolicy: form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onClosed: sheet.destroy()

            Flickable {
                id: scroller
                objectName: "sheetBody"
                height: parent ? parent.height : 0
                implicitHeight: fields.implicitHeight + 48
                contentWidth: width
                contentHeight: fields.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }

                BranchEditor {
                    id: form
                    objectName: "branchEditor"
                    list: book
                    onSaved: sheet.close()
                }

                ColumnLayout {
                    id: fields
                    x: 24
                    y: 8
                    width: scroller.width - 48
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        AppIcon { name: "store"; size: 26; color: App.brandAmber }
                        Label {
                            objectName: "sheetTitle"
                            Layout.fillWidth: true
                            text: form.title
                            textFormat: Text.PlainText
                            font.pixelSize: Type.headline
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                    }

                    OutlinedTextField {

                        Layout.fillWidth: true
                        objectName: "nameField"
                        label: "Filial adı *"
                        hint: "məs. Mərkəz, Nizami filialı"
                        text: form.name
                        onEdited: (t) => form.name = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "codeField"
                        label: "Kod (boş = avtomatik)"
                        hint: "məs. B1"
                        text: form.code
                        onEdited: (t) => form.code = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "addressField"
                        label: "Ünvan"
                        text: form.address
                        onEdited: (t) => form.address = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "cityField"
                        label: "Şəhər"
                        hint: "məs. Bakı, Gəncə, Şəmkir"
                        text: form.city
                        onEdited: (t) => form.city = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "voenField"
                        label: "VÖEN (filial)"
                        text: form.voen
                        onEdited: (t) => form.voen = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "phoneField"
                        label: "Telefon (əsas)"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: form.phone
                        onEdited: (t) => form.phone = t
                        ToolButton {
                            objectName: "addPhoneButton"
                            Accessible.name: ToolTip.text
                            implicitWidth: 44
                            implicitHeight: 44
                            ToolTip.visible: hovered
                            ToolTip.text: "Əlavə telefon"
                            onClicked: form.phones.add()
                            contentItem: AppIcon { name: "add"; size: 22; color: App.brandAmber }
                        }
                    }
                    Repeater {
                        id: branchPhoneList
                        model: form.phones
                        delegate: OutlinedTextField {
                            id: extra
                            required property int index
                            required property var model
                            objectName: "branchPhone_" + index
                            label: extra.model.label
                            text: extra.model.text
                            Layout.fillWidth: true
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            onEdited: (typed) => form.phones.setText(extra.index, typed)
                            ToolButton {
                                objectName: "removePhoneButton"
                                Accessible.name: ToolTip.text
                                implicitWidth: 44
                                implicitHeight: 44
                                ToolTip.visible: hovered
                                ToolTip.text: "Sil"
                                onClicked: form.phones.remove(extra.index)
                                contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: App.errorRed }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 1
                        color: App.divider
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Filial müdriyyəti"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Müqavilə sənədində \"Kreditor-girov saxlayan\" kimi görünəcək."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "managerNameField"
                        label: "Adı Soyadı Ata adı"
                        text: form.managerName
                        onEdited: (t) => form.managerName = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "managerVoenField"
                        label: "VÖEN"
                        text: form.managerVoen
                        onEdited: (t) => form.managerVoen = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "managerAddressField"
                        label: "Ünvan"
                        text: form.managerAddress
                        onEdited: (t) => form.managerAddress = t
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "managerPhoneField"
                        label: "Telefon (əsas)"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: form.managerPhone
                        onEdited: (t) => form.managerPhone = t
                        ToolButton {
                            objectName: "addManagerPhoneButton"
                            Accessible.name: ToolTip.text
                            implicitWidth: 44
                            implicitHeight: 44
                            ToolTip.visible: hovered
                            ToolTip.text: "Əlavə telefon"
                            onClicked: form.managerPhones.add()
                            contentItem: AppIcon { name: "add"; size: 22; color: App.brandAmber }
                        }
                    }
                    Repeater {
                        id: managerPhoneList
                        model: form.managerPhones
                        delegate: OutlinedTextField {
                            id: managerExtra
                            required property int index
                            required property var model
                            objectName: "managerPhone_" + index
                            label: managerExtra.model.label
                            text: managerExtra.model.text
                            Layout.fillWidth: true
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            onEdited: (typed) => form.managerPhones.setText(managerExtra.index, typed)
                            ToolButton {
                                objectName: "removePhoneButton"
                                Accessible.name: ToolTip.text
                                implicitWidth: 44
                                implicitHeight: 44
                                ToolTip.visible: hovered
                                ToolTip.text: "Sil"
                                onClicked: form.managerPhones.remove(managerExtra.index)
                                contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: App.errorRed }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 1
                        color: App.divider
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Giriş məlumatları"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Filial müdiri bu məlumatlarla proqrama giriş edəcək."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "emailField"
                        label: "E-poçt (login)"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: form.managerEmail
                        onEdited: (t) => form.managerEmail = t
                    }
                    // Masked; its text goes to the editor only and is never bound back.
                    OutlinedTextField {
                        Layout.fillWidth: true
                        objectName: "passwordField"
                        label: form.passwordLabel
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onEdited: (t) => form.setPassword(t)
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 1
                        color: App.divider
                    }
                    // Its text at the left, the switch at the row's right.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Column {
                            Layout.fillWidth: true
                            Label {
                                width: parent.width
                                text: "Aktiv"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                color: App.textColor
                            }
                            Label {
                                width: parent.width
                                text: "Deaktiv filial seçicidə görünmür"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                        Switch {
                            id: activeSwitch
                            objectName: "activeSwitch"
                            Accessible.name: "Aktiv"
                            checked: form.active
                            onToggled: form.active = checked
                            Material.accent: App.brandAmber
                        }
                    }

                    Button {
                        objectName: "saveButton"
                        text: form.saveLabel
                        DialogKeys.primary: true
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 52
                        highlighted: true
                        enabled: !form.saving
                        Material.background: App.solidButton
                        Material.foreground: App.onFilled
                        onClicked: form.save()
                        contentItem: Item {
                            implicitHeight: 24
                            Label {
                                anchors.centerIn: parent
                                visible: !form.saving
                                text: form.saveLabel
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.DemiBold
                                color: App.onFilled
                            }
                            BusyIndicator {
                                objectName: "saveSpinner"
                                anchors.centerIn: parent
                                width: 24
                                height: 24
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
