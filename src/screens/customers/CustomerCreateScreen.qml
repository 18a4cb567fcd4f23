pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The customer form: a new customer (no record) or the edit of one (the
// record as the card loaded it). Closes with true after a save.
Page {
    id: page
    objectName: "CustomerCreateScreen"
    // The record to edit; undefined for a new customer.
    property var customer
    // Ends the page; true after a save.
    signal closed(bool saved)

    background: Rectangle { color: App.pageBackground }

    CustomerCreateState {
        id: form
        objectName: "customerForm"
        customer: page.customer
        onSaved: page.closed(true)
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                Accessible.name: "Geri"
                text: "‹"
                font.pixelSize: Type.headlineLarge
                onClicked: page.closed(false)
            }
            Label {
                objectName: "formTitle"
                text: form.title
                textFormat: Text.PlainText
                font.pixelSize: Type.titleLarge
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
    }

    // A text field of the record, by its key.
    component FormField: OutlinedTextField {
        property string key
        objectName: "field_" + key
        Layout.fillWidth: true
        error: form.refusals["field_" + key] ?? ""
        text: form.fields[key] ?? ""
        onEdited: (typed) => {
            const at = input.cursorPosition
            form.setField(key, typed)
            input.cursorPosition = Math.min(at, input.length)
        }
    }

    component IconButton: ToolButton {
        id: iconButton
        property string iconName
        property string tip
        Accessible.name: iconButton.tip
        implicitWidth: 44
        implicitHeight: 44
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        contentItem: AppIcon { name: iconButton.iconName; size: 22; color: App.subtextColor }
    }

    Flickable {
        id: scroller
        objectName: "formBody"
        anchors.fill: parent
        contentHeight: card.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        AppCard {
            id: card
            x: Math.max(12, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 24, 720)
            padding: scroller.width < 480 ? 16 : 24

            ColumnLayout {
                spacing: 16

                FormField { key: "last_name"; label: "Soyad *"; Layout.topMargin: 6 }
                FormField { key: "first_name"; label: "Ad *" }
                FormField { key: "middle_name"; label: "Ata adı" }
                FormField { key: "fin"; label: "FİN"; inputMethodHints: Qt.ImhUppercaseOnly }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    FormField {
                        key: "passport_series"
                        label: "Ş/V seriya"
                        hint: "məs. AZE"
                        Layout.fillWidth: false
                        Layout.preferredWidth: 130
                        inputMethodHints: Qt.ImhUppercaseOnly
                    }
                    FormField {
                        key: "passport_number"
                        label: "Ş/V nömrəsi"
                        hint: "məs. 12345678"
                        inputMethodHints: Qt.ImhDigitsOnly
                    }
                }

                FormField {
                    key: "phone"
                    label: "Telefon (əsas)"
                    inputMethodHints: Qt.ImhPreferNumbers
                    IconButton {
                        objectName: "addPhoneButton"
                        iconName: "add"
                        tip: "Əlavə telefon nömrəsi"
                        onClicked: form.phones.add()
                    }
                }

                Repeater {
                    objectName: "extraPhones"
                    model: form.phones
                    delegate: OutlinedTextField {
                        id: extra
                        required property int index
                        required property var model
                        objectName: "extraPhone_" + index
                        Layout.fillWidth: true
                        error: form.refusals["extraPhone_" + extra.index] ?? ""
                        label: model.label
                        text: model.text
                        inputMethodHints: Qt.ImhPreferNumbers
                        onEdited: (typed) => form.phones.setText(extra.index, typed)
                        IconButton {
                            objectName: "removePhoneButton"
                            iconName: "close"
                            tip: "Sil"
                            onClicked: form.phones.remove(extra.index)
                        }
                    }
                }

                FormField { key: "address"; label: "Ünvan (qeydiyyat)" }
                FormField { key: "factual_address"; label: "Faktiki yaşadığı ünvan" }

                AbstractButton {
                    id: dateBox
                    objectName: "issueDateBox"
                    text: "Pasport verilmə tarixi"
                    // Its outline turns amber with the focus: no ring over its label.
                    readonly property bool drawsOwnFocus: true
                    Layout.fillWidth: true
                    implicitHeight: 56
                    onClicked: picker.openAt(form.pickerInitialDate)
                    background: OutlinedFrame {
                        label: "Pasport verilmə tarixi"
                        raised: true
                        focused: dateBox.visualFocus
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Label {
                            objectName: "issueDateText"
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            text: form.issueDateText
                            textFormat: Text.PlainText
                            font.pixelSize: Type.title
                            color: form.issueDate === "" ? App.subtextColor : App.textColor
                        }
                        AppIcon {
                            Layout.rightMargin: 14
                            name: "calendar_today"
                            size: 20
                            color: App.subtextColor
                        }
                    }
                }

                FormField { key: "passport_issued_by"; label: "Pasport verildiyi orqan" }

                ComboBox {
                    id: branchBox
                    objectName: "branchBox"
                    Accessible.name: "Filial"
                    visible: form.branchChoice
                    Layout.fillWidth: true
                    implicitHeight: 56
                    model: form.branches
                    textRole: "name"
                    valueRole: "id"
                    currentIndex: form.branchIndex
                    onActivated: (position) => form.chooseBranch(position)
                    background: OutlinedFrame {
                        label: "Filial"
                        raised: true
                        focused: branchBox.visualFocus || branchBox.popup.visible
                    }
                    contentItem: Label {
                        leftPadding: 16
                        rightPadding: branchBox.indicator.width
                        verticalAlignment: Text.AlignVCenter
                        text: branchBox.displayText
                        textFormat: Text.PlainText
                        font.pixelSize: Type.title
                        elide: Text.ElideRight
                        color: App.textColor
                    }
                    delegate: ItemDelegate {
                        id: branchChoice
                        required property var modelData
                        required property int index
                        width: ListView.view ? ListView.view.width : implicitWidth
                        highlighted: branchBox.highlightedIndex === index
                        contentItem: Label {
                            text: branchChoice.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: App.textColor
                        }
                    }
                }

                Divider { Layout.topMargin: 6; Layout.bottomMargin: 6; color: App.scheme.outlineVariant }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppIcon { name: "notifications_active"; size: 22; color: App.brandAmber }
                    Label {
                        Layout.fillWidth: true
                        text: "Müştəri bildirişi (CallMeBot · birbaşa WhatsApp)"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                }

                Rectangle {
                    objectName: "instructionBox"
                    Layout.fillWidth: true
                    implicitHeight: steps.implicitHeight + 24
                    radius: 12
                    color: App.amberPanelFill
                    border.width: 1
                    border.color: App.tint(App.brandAmber, 0.30)
                    ColumnLayout {
                        id: steps
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        Repeater {
                            model: [
                                "Təlimat (müştəri öz telefonunda edir):",
                                "1. WhatsApp-da " + form.callMeBotNumber + " nömrəsini əlavə et",
                                "2. Ona bu mesajı yaz: «I allow callmebot to send me messages»",
                                "3. Cavabda gələn API açarını (apikey) aşağıdakı xanaya köçür",
                                "4. Müştərinin nömrəsini beynəlxalq formatda yaz (+994...)",
                                "Bundan sonra gecikmə və ödəniş-vaxtı xatırlatmaları birbaşa müştəriyə gedəcək."
                            ]
                            Label {
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.label
                                font.weight: index === 0 ? Font.Bold : Font.Normal
                                color: App.textColor
                            }
                        }
                    }
                }

                FormField {
                    key: "callmebot_phone"
                    label: "CallMeBot nömrə (+994...)"
                    inputMethodHints: Qt.ImhPreferNumbers
                }
                FormField {
                    key: "callmebot_apikey"
                    label: "CallMeBot API key"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                }

                SwitchRow {
                    objectName: "notifySwitch"
                    Layout.fillWidth: true
                    leftPadding: 4
                    text: "Bildirişlər aktiv"
                    checked: form.notifyEnabled
                    onToggled: form.notifyEnabled = checked
                }

                Divider {
                    visible: !form.editMode
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    color: App.scheme.outlineVariant
                }

                AttachmentsField {
                    objectName: "customerImages"
                    visible: !form.editMode
                    Layout.fillWidth: true
                    entityType: "customer"
                    controller: form.images
                    title: "Profil şəkli və sənədlər"
                    maxCount: 6
                    compact: false
                    markFirstAsProfile: true
                }

                Button {
                    id: saveButton
                    objectName: "saveButton"
                    text: form.buttonText
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.preferredHeight: 52
                    enabled: !form.saving
                    onClicked: form.save()
                    background: Rectangle {
                        radius: 14
                        color: App.brandAmber
                        opacity: saveButton.enabled ? (saveButton.down ? 0.85 : 1) : 0.7
                    }
                    contentItem: Item {
                        Label {
                            objectName: "saveButtonText"
                            anchors.centerIn: parent
                            visible: !form.saving
                            text: form.buttonText
                            textFormat: Text.PlainText
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.DemiBold
                            color: App.onFilled
                        }
                        BusyIndicator {
                            objectName: "savingIndicator"
                            anchors.centerIn: parent
                            visible: form.saving
                            running: visible
                            width: 24
                            height: 24
                            padding: 0
                            Material.accent: App.onFilled
                        }
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: picker
        firstDate: form.pickerFirstDate
        lastDate: form.pickerLastDate
        onPicked: (date) => form.setIssueDate(date)
    }
}
