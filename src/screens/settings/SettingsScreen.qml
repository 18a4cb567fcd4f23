pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The settings of one scope (a branch, or the owner's general scope), the
// search and module switches of this computer and the gold prices, one
// titled card under another, with the save at the end.
Item {
    id: root
    objectName: "SettingsScreen"

    SettingsState {
        id: settings
        objectName: "settingsState"
    }

    readonly property bool wide: App.isWide(root.Window.width)
    readonly property bool loaded: settings.phase !== LoadState.Loading

    // ---- pieces of the page

    // A titled card: a bold title, then its children.
    component Section: AppCard {
        id: section
        property string title
        default property alias content: body.data
        Layout.fillWidth: true
        child: ColumnLayout {
            id: body
            spacing: 10
            Label {
                Layout.fillWidth: true
                visible: section.title !== ""
                text: section.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.title
                font.weight: Font.Bold
                color: App.textColor
            }
        }
    }

    component Note: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Type.label
        color: App.subtextColor
    }

    // A text field bound to a settings key.
    component SettingField: OutlinedTextField {
        id: settingField
        property string key
        property bool masked: false
        objectName: "field_" + key
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 50
        echoMode: masked ? TextInput.Password : TextInput.Normal
        text: settings.fields[settingField.key] ?? ""
        onEdited: (typed) => settings.setField(settingField.key, typed)
    }

    // A switch bound to a settings flag; sent with the save.
    component FlagSwitch: Switch {
        id: flagSwitch
        property string key
        objectName: "flag_" + key
        Layout.fillWidth: true
        checked: settings.flags[flagSwitch.key] ?? false
        onToggled: settings.setFlag(flagSwitch.key, checked)
    }

    // The numbers, keys and switches of one set of notifications.
    component NotificationBlock: ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        FlagSwitch { key: "callmebot_enabled"; text: "Aktiv" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            SettingField { key: "callmebot_phone_1"; label: "Nömrə #1" }
            SettingField { key: "callmebot_apikey_1"; label: "APIKey #1"; masked: true }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            SettingField { key: "callmebot_phone_2"; label: "Nömrə #2" }
            SettingField { key: "callmebot_apikey_2"; label: "APIKey #2"; masked: true }
        }
        Divider { color: App.scheme.outlineVariant }
        FlagSwitch { key: "notify_new_contract"; text: "Yeni müqavilə bildirişi" }
        FlagSwitch { key: "notify_payment"; text: "Ödəniş bildirişi" }
        FlagSwitch { key: "notify_new_customer"; text: "Yeni müştəri bildirişi" }
        FlagSwitch { key: "notify_overdue"; text: "Gecikən müqavilələr bildirişi" }
        FlagSwitch { key: "notify_due_soon"; text: "Ödəniş vaxtı çatanlar bildirişi" }
    }

    // A filled button of the page with a small spinner while it sends.
    component SendButton: Button {
        id: sendButton
        property bool busy: false
        property string iconName: ""
        property string label
        text: sendButton.label
        enabled: !busy
        implicitHeight: 48
        background: Rectangle {
            radius: 14
            color: App.brandAmber
            opacity: sendButton.enabled ? (sendButton.down ? 0.85 : 1) : 0.7
        }
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: sendButton.objectName + "Spinner"
                visible: sendButton.busy
                running: visible
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Material.accent: App.onFilled
            }
            AppIcon {
                visible: !sendButton.busy && sendButton.iconName !== ""
                name: sendButton.iconName
                size: 20
                color: App.onFilled
            }
            Label {
                text: sendButton.label
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.DemiBold
                color: App.onFilled
            }
            Item { Layout.fillWidth: true }
        }
    }

    // ---- the page

    // The page shows once loaded, failed or not: it tells a failure its own way.
    PagePhases {
        anchors.fill: parent
        loadState: settings
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "settingsPage"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                width: root.wide ? Math.min(720, page.width - 32) : page.width - 32
                x: (page.width - width) / 2
                y: 16
                spacing: 16

                // The scope.
                Section {
                    objectName: "scopeCard"
                    visible: settings.scopeCardShown
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AppIcon {
                            objectName: "scopeIcon"
                            name: settings.generalScope ? "campaign" : "store"
                            color: App.brandAmber
                        }
                        Label {
                            text: "Bölmə:"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            font.weight: Font.Medium
                            color: App.textColor
                        }
                        ComboBox {
                            id: scopeBox
                            objectName: "scopeBox"
                            Layout.fillWidth: true
                            model: settings.scopeEntries
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: settings.scopeIndex
                            displayText: currentIndex < 0 ? "" : currentText
                            onActivated: (index) => settings.chooseScope(index)
                            delegate: ItemDelegate {
                                id: scopeChoice
                                required property choice modelData
                                required property int index
                                width: scopeBox.popup.width
                                highlighted: scopeBox.highlightedIndex === index
                                contentItem: Label {
                                    text: scopeChoice.modelData.text
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: App.textColor
                                }
                            }
                        }
                    }
                }

                Section {
                    objectName: "searchCard"
                    title: "Axtarış servisləri"
                    Note { text: "Qlobal axtarışın hansı sahələr üzrə işləyəcəyini seçin. Seçimlər dərhal tətbiq olunur." }
                    Repeater {
                        model: settings.searchServices
                        delegate: Switch {
                            required property settingSwitch modelData
                            objectName: "search_" + modelData.key
                            Layout.fillWidth: true
                            text: modelData.label
                            checked: modelData.on
                            onToggled: settings.setSearchService(modelData.key, checked)
                        }
                    }
                }

                // A branch.
                Section {
                    objectName: "branchDetailsCard"
                    visible: !settings.generalScope
                    title: "Filial məlumatları (sənədlərdə görünür)"
                    SettingField { key: "rorozuv_name"; label: "Filial / Rorozuv adı" }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        SettingField { key: "rorozuv_voen"; label: "VÖEN" }
                        SettingField { key: "rorozuv_phone"; label: "Telefon" }
                    }
                    SettingField { key: "rorozuv_address"; label: "Ünvan" }
                }

                Section {
                    objectName: "creditCard"
                    visible: !settings.generalScope
                    title: "Kredit parametrləri (default)"
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        SettingField { key: "annual_rate"; label: "İllik faiz (%)" }
                        SettingField { key: "daily_penalty_rate"; label: "Günlük cərimə (%)" }
                    }
                }

                Section {
                    objectName: "branchNotifyCard"
                    visible: !settings.generalScope
                    title: "Bu filialın WhatsApp bildirişləri"
                    Note { text: "Bu nömrələr yalnız BU filialın əməliyyatlarını alır." }
                    NotificationBlock { }
                }

                // The owner's general scope.
                Section {
                    objectName: "ownerNotifyCard"
                    visible: settings.generalScope
                    title: "Rəhbər bildirişləri (sizin nömrələrinizə)"
                    NotificationBlock { }
                }

                Section {
                    objectName: "notifyBranchesCard"
                    visible: settings.generalScope
                    title: "Bildiriş gələn filiallar"
                    Note { text: "Hansı filialların məlumatları sizə gəlsin?" }
                    Switch {
                        objectName: "allBranchesSwitch"
                        Layout.fillWidth: true
                        text: "Bütün filiallar"
                        checked: settings.allBranchesNotify
                        onToggled: settings.allBranchesNotify = checked
                    }
                    Repeater {
                        model: settings.allBranchesNotify ? [] : settings.notifyBranches
                        delegate: CheckBox {
                            required property var modelData
                            objectName: "notifyBranch_" + modelData.id
                            Layout.fillWidth: true
                            text: modelData.name
                            checked: modelData.ticked
                            onToggled: settings.setBranchTicked(modelData.id, checked)
                        }
                    }
                }

                Section {
                    objectName: "modulesCard"
                    visible: settings.modulesShown
                    title: "Modullar"
                    Note { text: "Sidebar-da hansı bölmələrin görünəcəyini seçin. Bağlı modullar gizlənir." }
                    Repeater {
                        model: settings.modules
                        delegate: RowLayout {
                            id: moduleRow
                            required property settingSwitch modelData
                            Layout.fillWidth: true
                            spacing: 12
                            AppIcon {
                                name: moduleRow.modelData.icon
                                color: moduleRow.modelData.on ? App.brandAmber : App.subtextColor
                            }
                            Label {
                                Layout.fillWidth: true
                                text: moduleRow.modelData.label
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                color: moduleRow.modelData.on ? App.textColor : App.subtextColor
                            }
                            Switch {
                                objectName: "module_" + moduleRow.modelData.key
                                Accessible.name: moduleRow.modelData.label
                                checked: moduleRow.modelData.on
                                onToggled: settings.setModule(moduleRow.modelData.key, checked)
                            }
                        }
                    }
                }

                Section {
                    objectName: "goldCard"
                    visible: settings.goldShown
                    title: "Qızıl qiymətləri"
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Note { text: "Əyar üzrə qram qiymətini daxil edin" }
                        FormCombo {
                            objectName: "goldCurrency"
                            Layout.preferredWidth: 120
                            implicitHeight: 48
                            label: "Valyuta"
                            hint: settings.goldCurrency
                            model: settings.goldCurrencies
                            currentIndex: settings.goldCurrencyIndex
                            onActivated: (index) => settings.chooseGoldCurrency(index)
                        }
                    }
                    // One row of four; two rows of two when narrow.
                    GridLayout {
                        objectName: "goldFields"
                        Layout.fillWidth: true
                        columns: root.wide ? 4 : 2
                        columnSpacing: 8
                        rowSpacing: 8
                        Repeater {
                            model: settings.goldKarats
                            delegate: OutlinedTextField {
                                id: goldField
                                required property string modelData
                                required property int index
                                objectName: "gold_" + modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: 50
                                label: modelData
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                text: settings.goldInputs[goldField.index] ?? ""
                                onEdited: (typed) => settings.setGoldInput(goldField.index, typed)
                                Label {
                                    rightPadding: 8
                                    text: settings.goldSuffix
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.caption
                                    color: App.subtextColor
                                }
                            }
                        }
                    }
                    SendButton {
                        objectName: "goldSaveButton"
                        Layout.alignment: Qt.AlignRight
                        label: "Qiymətləri yenilə"
                        iconName: "save"
                        busy: settings.goldSaving
                        onClicked: settings.saveGold()
                    }
                }

                // The last load of the scope failed: load again before saving.
                RowLayout {
                    objectName: "loadFailedRow"
                    visible: settings.loadFailed
                    Layout.fillWidth: true
                    spacing: 12
                    Label {
                        Layout.fillWidth: true
                        text: "Tənzimləmələr yüklənmədi, yenidən cəhd edin"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.body
                        color: App.dangerRed
                    }
                    Button {
                        objectName: "reloadButton"
                        text: "Yenidən yüklə"
                        flat: true
                        onClicked: settings.reload()
                    }
                }

                SendButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    label: "Yadda saxla"
                    busy: settings.saving
                    onClicked: settings.save()
                }
            }
        }
    }
}
