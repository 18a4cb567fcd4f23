pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// Which features each role's users may use: one card per role with a switch
// per feature, saved as a whole; roles are added here and the ones that are
// not built in deleted after a confirmation.
Item {
    id: root
    objectName: "PermissionsScreen"

    PermissionsState {
        id: table
        objectName: "permissionsState"
    }

    readonly property color paleAmber: App.tint(App.brandAmber, 0.12)

    // The page shows once loaded, failed or not: it tells a failure above its roles.
    PagePhases {
        anchors.fill: parent
        loadState: table
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: page
            objectName: "permissionsPage"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: page.width - 32
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: "Rol icazələri"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Button {
                        objectName: "addRoleButton"
                        text: "Yeni səlahiyyət"
                        flat: true
                        Material.foreground: App.brandAmber
                        onClicked: addDialog.open()
                        contentItem: Row {
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "add"
                                size: 20
                                color: App.brandAmber
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Yeni səlahiyyət"
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: App.brandAmber
                            }
                        }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    text: "Sahibi (Filiallar Rəhbəri) bütün bölmələrə həmişə çıxır. Hər rol üçün bölmələri seç, yeni rol yarada bilərsən."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Type.label
                    color: App.subtextColor
                }

                // A table that did not load is not saved: the message and a way to load again.
                Rectangle {
                    objectName: "loadFailure"
                    Layout.fillWidth: true
                    visible: table.phase === LoadState.Failed
                    implicitHeight: failureRow.implicitHeight + 20
                    radius: 12
                    color: App.errorBoxBackground
                    RowLayout {
                        id: failureRow
                        anchors.fill: parent
                        anchors.margins: 10
                        anchors.leftMargin: 14
                        spacing: 8
                        Label {
                            objectName: "loadFailureText"
                            Layout.fillWidth: true
                            text: table.error
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: App.errorRed
                        }
                        Button {
                            objectName: "retryButton"
                            text: "Yenidən yüklə"
                            flat: true
                            Material.foreground: App.errorRed
                            onClicked: table.reload()
                        }
                    }
                }

                Repeater {
                    model: table.roles
                    delegate: AppCard {
                        id: card
                        required property int index
                        required property string roleKey
                        required property string name
                        required property string scope
                        required property bool deletable
                        required property string confirmTitle
                        required property var switches
                        objectName: "roleCard_" + roleKey
                        Layout.fillWidth: true
                        padding: 16

                        ColumnLayout {
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                Rectangle {
                                    Layout.maximumWidth: card.availableWidth - 120
                                    implicitWidth: badgeText.implicitWidth + 20
                                    implicitHeight: badgeText.implicitHeight + 8
                                    radius: 8
                                    color: root.paleAmber
                                    Label {
                                        id: badgeText
                                        objectName: "roleBadge"
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, parent.width - 20)
                                        text: card.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.body
                                        font.weight: Font.Bold
                                        color: App.brandAmber
                                    }
                                }
                                Label {
                                    objectName: "roleScope"
                                    Layout.fillWidth: true
                                    text: card.scope
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    color: App.subtextColor
                                }
                                ToolButton {
                                    objectName: "deleteRoleButton"
                                    Accessible.name: ToolTip.text
                                    visible: card.deletable
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    ToolTip.visible: hovered
                                    ToolTip.text: "Sil"
                                    onClicked: deleteDialog.ask(card.roleKey, card.confirmTitle)
                                    contentItem: AppIcon {
                                        name: "delete"
                                        size: 22
                                        color: App.errorRed
                                    }
                                }
                            }
                            Repeater {
                                model: card.switches
                                delegate: RowLayout {
                                    id: switchRow
                                    required property permissionSwitch modelData
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Label {
                                        Layout.fillWidth: true
                                        text: switchRow.modelData.label
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Type.body
                                        color: App.textColor
                                    }
                                    Switch {
                                        objectName: "switch_" + card.roleKey + "_" + switchRow.modelData.feature
                                        Accessible.name: switchRow.modelData.label
                                        checked: switchRow.modelData.on
                                        Material.accent: App.brandAmber
                                        onToggled: table.setAllowed(card.index, switchRow.modelData.feature, checked)
                                    }
                                }
                            }
                        }
                    }
                }

                Button {
                    objectName: "saveButton"
                    text: "Yadda saxla"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: 52
                    highlighted: true
                    enabled: table.canSave
                    Material.background: App.brandAmber
                    Material.foreground: App.onFilled
                    onClicked: table.save()
                    contentItem: Item {
                        implicitHeight: 24
                        Label {
                            anchors.centerIn: parent
                            visible: !table.saving
                            text: "Yadda saxla"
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
                            visible: table.saving
                            running: visible
                            Material.accent: App.onFilled
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: addDialog
        objectName: "addRoleDialog"
        maxWidth: 440
        onAboutToShow: {
            roleName.text = ""
            allBranches.checked = false
        }
        onOpened: roleName.input.forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: "Yeni səlahiyyət növü"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.headline
                font.weight: Font.Bold
                color: App.textColor
            }
            OutlinedTextField {
                id: roleName
                input.objectName: "roleNameField"
                Layout.fillWidth: true
                label: "Ad (məs. Filial Müdiri)"
            }
            Switch {
                id: allBranches
                objectName: "allBranchesSwitch"
                Layout.fillWidth: true
                // A text puts the indicator at the start, beside the two lines
                // below (without one it is centred over them).
                text: "Bütün filiallar"
                Material.accent: App.brandAmber
                contentItem: Column {
                    leftPadding: allBranches.indicator.width + allBranches.spacing
                    Label {
                        text: "Bütün filiallar"
                        textFormat: Text.PlainText
                        color: App.textColor
                    }
                    Label {
                        width: allBranches.availableWidth - allBranches.indicator.width - allBranches.spacing
                        text: "Söndürülsə — bir filiala bağlı (filial müdiri kimi)"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Type.caption
                        color: App.subtextColor
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "addCancel"
                    text: "Ləğv"
                    flat: true
                    onClicked: addDialog.close()
                }
                Button {
                    objectName: "addConfirm"
                    DialogKeys.primary: true
                    text: "Yarat"
                    highlighted: true
                    Material.background: App.brandAmber
                    Material.foreground: App.onFilled
                    onClicked: {
                        const name = roleName.text
                        const across = allBranches.checked
                        addDialog.close()
                        table.addRole(name, across)
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteRoleDialog"
        // The role by its key: a reload under the open dialog may move the cards.
        property string roleKey
        function ask(key, question) {
            roleKey = key
            title = question
            open()
        }
        text: "Bu səlahiyyət növü silinəcək."
        cancelText: "Ləğv"
        confirmColor: App.errorRed
        confirmHighlighted: true
        onConfirmed: table.deleteRole(deleteDialog.roleKey)
    }
}
