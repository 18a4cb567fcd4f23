pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The staff accounts: "Yeni işçi" above one card per account, and the edit
// sheet for a new or a listed account.
Item {
    id: root
    objectName: "StaffScreen"

    StaffState {
        id: staff
        objectName: "staffState"
        onSheetReady: (form) => sheetComponent.createObject(root, { form: form }).open()
    }

    readonly property bool loading: staff.phase === LoadState.Loading

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        spacing: 12

        Button {
            objectName: "newStaffButton"
            text: "Yeni işçi"
            Layout.fillWidth: true
            implicitHeight: 52
            highlighted: true
            Material.background: App.successGreen
            Material.foreground: App.onFilled
            onClicked: staff.editSheet(-1)
            contentItem: Item {
                implicitHeight: 24
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person_add"
                        size: 22
                        color: App.onFilled
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Yeni işçi"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.onFilled
                    }
                }
            }
        }

        PagePhases {
            Layout.fillWidth: true
            Layout.fillHeight: true
            loadState: staff
            lineMargin: 0
            emptyText: "İşçi yoxdur"

            ListView {
                id: list
                objectName: "staffList"
                anchors.fill: parent
                model: staff.rows
                spacing: 10
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar { }
                bottomMargin: 16

                delegate: AppCard {
                    id: card
                    required property int index
                    required property string avatar
                    required property string name
                    required property string subtitle
                    required property string badge
                    required property color roleColor
                    required property bool inactive
                    objectName: "staffRow"
                    width: ListView.view.width
                    padding: 14

                    RowLayout {
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 44
                            radius: 22
                            color: App.tint(card.roleColor, 0.15)
                            Label {
                                objectName: "staffAvatar"
                                anchors.centerIn: parent
                                text: card.avatar
                                textFormat: Text.PlainText
                                font.pixelSize: Type.titleLarge
                                font.weight: Font.Bold
                                color: card.roleColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "staffName"
                                Layout.fillWidth: true
                                text: card.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Label {
                                objectName: "staffSubtitle"
                                Layout.fillWidth: true
                                text: card.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                        Rectangle {
                            Layout.preferredWidth: badgeText.implicitWidth + 20
                            Layout.preferredHeight: 26
                            Layout.maximumWidth: Math.max(80, card.width * 0.35)
                            radius: 13
                            color: App.tint(card.roleColor, 0.12)
                            Label {
                                id: badgeText
                                objectName: "staffBadge"
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 20)
                                text: card.badge
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.caption
                                font.weight: Font.DemiBold
                                color: card.roleColor
                            }
                        }
                        AppIcon {
                            objectName: "inactiveMark"
                            visible: card.inactive
                            name: "block"
                            size: 20
                            color: App.errorRed
                        }
                        ToolButton {
                            objectName: "editButton"
                            Accessible.name: ToolTip.text
                            implicitWidth: 40
                            implicitHeight: 40
                            ToolTip.visible: hovered
                            ToolTip.text: "Redaktə et"
                            onClicked: staff.editSheet(card.index)
                            contentItem: AppIcon {
                                name: "edit"
                                size: 20
                                color: App.subtextColor
                            }
                        }
                    }
                }
            }

            PullToRefresh {
                flickable: list
                anchors.fill: list
                visible: list.visible
                refreshing: staff.loading
                onRefresh: staff.reload()
            }
        }
    }

    // A field that shows a value and takes no input: an icon and a text in an outline.
    component FixedField: Item {
        id: fixed
        property string label
        property string icon
        property string value
        Layout.fillWidth: true
        implicitHeight: 56
        OutlinedFrame {
            anchors.fill: parent
            label: fixed.label
            raised: true
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: fixed.icon
                size: 20
                color: App.subtextColor
            }
            Label {
                objectName: "fixedValue"
                anchors.verticalCenter: parent.verticalCenter
                width: fixed.width - 62
                text: fixed.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Type.bodyLarge
                color: App.textColor
            }
        }
    }

    // The edit sheet: made for each opening with its form, gone once closed.
    Component {
        id: sheetComponent
        BottomSheet {
            id: sheet
            required property StaffSheet form
            objectName: "staffSheet"
            onClosed: sheet.destroy()
            // The form goes after its sheet (and only once no save runs).
            Component.onDestruction: sheet.form.release()

            Flickable {
                id: scroller
                objectName: "sheetScroller"
                height: parent ? parent.height : 0
                implicitHeight: content.implicitHeight
                contentHeight: content.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }

                Connections {
                    target: sheet.form
                    function onFinished() { sheet.close() }
                    function onPasswordCleared() { passwordField.text = "" }
                }

                ColumnLayout {
                    id: content
                    width: scroller.width
                    spacing: 12

                    Label {
                        objectName: "sheetTitle"
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        text: sheet.form.title
                        textFormat: Text.PlainText
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        Layout.bottomMargin: 24
                        spacing: 12

                        OutlinedTextField {
                            objectName: "nameField"
                            Layout.fillWidth: true
                            label: "Ad Soyad"
                            text: sheet.form.name
                            error: sheet.form.refusals["nameField"] ?? ""
                            onEdited: (typed) => {
                                sheet.form.name = typed
                                sheet.form.clearRefusal(objectName)
                            }
                        }
                        OutlinedTextField {
                            objectName: "emailField"
                            Layout.fillWidth: true
                            label: "E-poçt (login)"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: sheet.form.email
                            error: sheet.form.refusals["emailField"] ?? ""
                            onEdited: (typed) => {
                                sheet.form.email = typed
                                sheet.form.clearRefusal(objectName)
                            }
                        }
                        OutlinedTextField {
                            objectName: "phoneField"
                            Layout.fillWidth: true
                            label: "Telefon"
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            text: sheet.form.phone
                            onEdited: (typed) => sheet.form.phone = typed
                        }

                        // One's own role is shown and kept.
                        FixedField {
                            objectName: "fixedRoleField"
                            visible: sheet.form.roleFixed
                            label: "Rol"
                            icon: "badge"
                            value: sheet.form.roleText
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: !sheet.form.roleFixed
                            spacing: 4
                            FieldLabel { text: "Rol" }
                            ComboBox {
                                objectName: "roleBox"
                                Layout.fillWidth: true
                                implicitHeight: 56
                                model: sheet.form.roles
                                textRole: "text"
                                valueRole: "value"
                                currentIndex: sheet.form.roleIndex
                                onActivated: (position) => sheet.form.pickRole(position)
                            }
                        }

                        FixedField {
                            objectName: "allBranchesField"
                            visible: sheet.form.branchMode === "all"
                            label: "Filial"
                            icon: "all_inclusive"
                            value: "Bütün filiallar"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: sheet.form.branchMode === "pick"
                            spacing: 4
                            FieldLabel { text: "Filial *" }
                            ComboBox {
                                objectName: "branchBox"
                                Layout.fillWidth: true
                                implicitHeight: 56
                                model: sheet.form.branches
                                textRole: "text"
                                valueRole: "value"
                                currentIndex: sheet.form.branchIndex
                                displayText: currentIndex < 0 ? "" : currentText
                                onActivated: (position) => sheet.form.pickBranch(position)
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Bu rol bir filiala bağlı olmalıdır"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                        FixedField {
                            objectName: "ownBranchField"
                            visible: sheet.form.branchMode === "own"
                            label: "Filial"
                            icon: "store"
                            value: sheet.form.branchText
                        }

                        OutlinedTextField {
                            id: passwordField
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            label: sheet.form.passwordLabel
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                            error: sheet.form.refusals["passwordField"] ?? ""
                            onEdited: (typed) => {
                                sheet.form.setPassword(typed)
                                sheet.form.clearRefusal(objectName)
                            }
                        }

                        SwitchRow {
                            objectName: "activeSwitch"
                            Layout.fillWidth: true
                            leftPadding: 4
                            text: "Aktiv"
                            checked: sheet.form.active
                            onToggled: sheet.form.active = checked
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            visible: sheet.form.showImages
                            color: App.divider
                        }

                        // Made anew when the account it belongs to changes.
                        Repeater {
                            model: sheet.form.showImages ? [sheet.form.imageOwner] : []
                            delegate: AttachmentsField {
                                required property var modelData
                                objectName: "staffImages"
                                Layout.fillWidth: true
                                entityType: "user"
                                entityId: modelData
                                controller: modelData === undefined || modelData === null ? sheet.form.images : null
                                title: "Profil şəkli və sənədlər"
                                maxCount: 6
                                compact: false
                                markFirstAsProfile: true
                            }
                        }

                        Button {
                            objectName: "saveButton"
                            text: sheet.form.buttonText
                            DialogKeys.primary: true
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            implicitHeight: 52
                            highlighted: true
                            enabled: !sheet.form.saving
                            Material.background: App.solidButton
                            Material.foreground: App.onFilled
                            onClicked: sheet.form.save()
                            contentItem: Item {
                                implicitHeight: 24
                                Label {
                                    anchors.centerIn: parent
                                    visible: !sheet.form.saving
                                    text: sheet.form.buttonText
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
                                    visible: sheet.form.saving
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
}
