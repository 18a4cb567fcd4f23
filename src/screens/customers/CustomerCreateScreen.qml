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
    // The record to edit; none for a new customer.
    property pageRecord customer
    // Ends the page; true after a save.
    signal closed(bool saved)

    background: Rectangle { color: App.pageBackground }

    CustomerCreateState {
        id: form
        objectName: "customerForm"
        customer: page.customer
        onSaved: page.closed(true)
    }

    header: PageTitleBar {
        title: form.title
        titleObjectName: "formTitle"
        onBack: page.closed(false)
    }

    // The shared outlined field, bound to a text of the record by its key.
    component RecordField: OutlinedTextField {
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

                RecordField { key: "last_name"; label: "Soyad *"; Layout.topMargin: 6 }
                RecordField { key: "first_name"; label: "Ad *" }
                RecordField { key: "middle_name"; label: "Ata adı" }
                RecordField { key: "fin"; label: "FİN"; inputMethodHints: Qt.ImhUppercaseOnly }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    RecordField {
                        key: "passport_series"
                        label: "Ş/V seriya"
                        hint: "məs. AZE"
                        Layout.fillWidth: false
                        Layout.preferredWidth: 130
                        inputMethodHints: Qt.ImhUppercaseOnly
                    }
                    RecordField {
                        key: "passport_number"
                        label: "Ş/V nömrəsi"
                        hint: "məs. 12345678"
                        inputMethodHints: Qt.ImhDigitsOnly
                    }
                }

                RecordField {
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

                RecordField { key: "address"; label: "Ünvan (qeydiyyat)" }
                RecordField { key: "factual_address"; label: "Faktiki yaşadığı ünvan" }

                DateBox {
                    objectName: "issueDateBox"
                    dateObjectName: "issueDateText"
                    Layout.fillWidth: true
                    outlined: true
                    label: "Pasport verilmə tarixi"
                    date: form.issueDateText
                    empty: form.issueDate === ""
                    onClicked: picker.openAt(form.pickerInitialDate)
                }

                RecordField { key: "passport_issued_by"; label: "Pasport verildiyi orqan" }

                FormCombo {
                    objectName: "branch"
                    visible: form.branchChoice
                    Layout.fillWidth: true
                    outlined: true
                    label: "Filial"
                    model: form.branches
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: form.branchIndex
                    onActivated: (position) => form.chooseBranch(position)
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

                RecordField {
                    key: "callmebot_phone"
                    label: "CallMeBot nömrə (+994...)"
                    inputMethodHints: Qt.ImhPreferNumbers
                }
                RecordField {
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

                SendingButton {
                    id: saveButton
                    objectName: "saveButton"
                    label: form.buttonText
                    labelObjectName: "saveButtonText"
                    spinnerObjectName: "savingIndicator"
                    busy: form.saving
                    // A page's form: Enter moves on through its fields.
                    DialogKeys.primary: false
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.preferredHeight: 52
                    onClicked: form.save()
                    background: Rectangle {
                        radius: 14
                        color: App.brandAmber
                        opacity: saveButton.enabled ? (saveButton.down ? 0.85 : 1) : 0.7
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
