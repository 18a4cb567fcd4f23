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

    function paleAmber(alpha) {
        return Qt.rgba(App.brandAmber.r, App.brandAmber.g, App.brandAmber.b, alpha)
    }

    function openSheet(row) {
        const sheet = editSheet.createObject(root)
        if (row >= 0)
            sheet.editor.editRow(row)
        sheet.open()
    }

    component Chip: Row {
        id: chip
        property string iconName
        property string text
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 16
            color: App.subtextColor
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: App.subtextColor
        }
    }

    component Field: OutlinedTextField {
        Layout.fillWidth: true
    }

    component Heading: ColumnLayout {
        id: heading
        property string title
        property string note
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: App.divider
        }
        Label {
            Layout.fillWidth: true
            text: heading.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Bold
            color: App.textColor
        }
        Label {
            Layout.fillWidth: true
            visible: heading.note !== ""
            text: heading.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: App.subtextColor
        }
    }

    component AddPhoneButton: ToolButton {
        implicitWidth: 44
        implicitHeight: 44
        ToolTip.visible: hovered
        ToolTip.text: "Əlavə telefon"
        contentItem: AppIcon { name: "add"; size: 22; color: App.brandAmber }
    }

    component ExtraPhones: Repeater {
        id: extras
        property var fields
        property string prefix
        model: fields
        delegate: OutlinedTextField {
            id: extra
            required property int index
            required property var model
            objectName: extras.prefix + index
            label: extra.model.label
            text: extra.model.text
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDialableCharactersOnly
            onEdited: (typed) => extras.fields.setText(extra.index, typed)
            ToolButton {
                objectName: "removePhoneButton"
                implicitWidth: 44
                implicitHeight: 44
                ToolTip.visible: hovered
                ToolTip.text: "Sil"
                onClicked: extras.fields.remove(extra.index)
                contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: App.errorRed }
            }
        }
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
            font.pixelSize: 17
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
        footer: Item { width: 1; height: 88 }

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
                    color: root.paleAmber(card.active ? 0.14 : 0.06)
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
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "branchName"
                            Layout.fillWidth: implicitWidth > width
                            Layout.maximumWidth: implicitWidth
                            Layout.preferredWidth: implicitWidth
                            text: card.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        Rectangle {
                            implicitWidth: codeText.implicitWidth + 12
                            implicitHeight: codeText.implicitHeight + 4
                            radius: 6
                            color: root.paleAmber(0.14)
                            Label {
                                id: codeText
                                objectName: "branchCode"
                                anchors.centerIn: parent
                                text: card.code
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: App.deepAmber
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                    Label {
                        objectName: "branchLine"
                        Layout.fillWidth: true
                        text: card.line
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 13
                        color: App.subtextColor
                    }
                    Row {
                        spacing: 14
                        Chip { objectName: "staffChip"; iconName: "people"; text: card.staff }
                        Chip { objectName: "contractsChip"; iconName: "description"; text: card.contracts }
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
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        radius: 16
        highlighted: true
        Material.background: App.darkInk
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
                font.pixelSize: 15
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
            readonly property BranchEditor editor: form
            closePolicy: form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onClosed: sheet.destroy()

            BranchEditor {
                id: form
                objectName: "branchEditor"
                list: book
                onSaved: sheet.close()
            }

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
                            font.pixelSize: 20
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                    }

                    Field {
                        objectName: "nameField"
                        label: "Filial adı *"
                        hint: "məs. Mərkəz, Nizami filialı"
                        text: form.name
                        onEdited: (t) => form.name = t
                    }
                    Field {
                        objectName: "codeField"
                        label: "Kod (boş = avtomatik)"
                        hint: "məs. B1"
                        text: form.code
                        onEdited: (t) => form.code = t
                    }
                    Field {
                        objectName: "addressField"
                        label: "Ünvan"
                        text: form.address
                        onEdited: (t) => form.address = t
                    }
                    Field {
                        objectName: "cityField"
                        label: "Şəhər"
                        hint: "məs. Bakı, Gəncə, Şəmkir"
                        text: form.city
                        onEdited: (t) => form.city = t
                    }
                    Field {
                        objectName: "voenField"
                        label: "VÖEN (filial)"
                        text: form.voen
                        onEdited: (t) => form.voen = t
                    }
                    Field {
                        objectName: "phoneField"
                        label: "Telefon (əsas)"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: form.phone
                        onEdited: (t) => form.phone = t
                        AddPhoneButton {
                            objectName: "addPhoneButton"
                            onClicked: form.phones.add()
                        }
                    }
                    ExtraPhones { prefix: "branchPhone_"; fields: form.phones }

                    Heading {
                        title: "Filial müdriyyəti"
                        note: "Müqavilə sənədində \"Kreditor-girov saxlayan\" kimi görünəcək."
                    }
                    Field {
                        objectName: "managerNameField"
                        label: "Adı Soyadı Ata adı"
                        text: form.managerName
                        onEdited: (t) => form.managerName = t
                    }
                    Field {
                        objectName: "managerVoenField"
                        label: "VÖEN"
                        text: form.managerVoen
                        onEdited: (t) => form.managerVoen = t
                    }
                    Field {
                        objectName: "managerAddressField"
                        label: "Ünvan"
                        text: form.managerAddress
                        onEdited: (t) => form.managerAddress = t
                    }
                    Field {
                        objectName: "managerPhoneField"
                        label: "Telefon (əsas)"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: form.managerPhone
                        onEdited: (t) => form.managerPhone = t
                        AddPhoneButton {
                            objectName: "addManagerPhoneButton"
                            onClicked: form.managerPhones.add()
                        }
                    }
                    ExtraPhones { prefix: "managerPhone_"; fields: form.managerPhones }

                    Heading {
                        title: "Giriş məlumatları"
                        note: "Filial müdiri bu məlumatlarla proqrama giriş edəcək."
                    }
                    Field {
                        objectName: "emailField"
                        label: "E-poçt (login)"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: form.managerEmail
                        onEdited: (t) => form.managerEmail = t
                    }
                    // Masked; its text goes to the editor only and is never bound back.
                    Field {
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
                    Switch {
                        id: activeSwitch
                        objectName: "activeSwitch"
                        Layout.fillWidth: true
                        checked: form.active
                        onToggled: form.active = checked
                        Material.accent: App.brandAmber
                        contentItem: Column {
                            leftPadding: activeSwitch.indicator.width + activeSwitch.spacing
                            Label {
                                text: "Aktiv"
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                color: App.textColor
                            }
                            Label {
                                text: "Deaktiv filial seçicidə görünmür"
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: App.subtextColor
                            }
                        }
                    }

                    Button {
                        objectName: "saveButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 52
                        highlighted: true
                        enabled: !form.saving
                        Material.background: App.darkInk
                        Material.foreground: App.onFilled
                        onClicked: form.save()
                        contentItem: Item {
                            implicitHeight: 24
                            Label {
                                anchors.centerIn: parent
                                visible: !form.saving
                                text: form.saveLabel
                                textFormat: Text.PlainText
                                font.pixelSize: 15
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
