import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The signed-in user's own details, password, picture and documents
// (showProfileSheet, profile_state.h). Opened by runPopup; dismissing it
// drops what was typed.
BottomSheet {
    id: sheet
    objectName: "profileSheet"
    property PendingResult request

    title: "Profilim"
    heightFraction: 1
    cornerRadius: 22
    onClosed: if (request) request.finish()

    Flickable {
        id: scroller
        height: parent ? parent.height : 0
        implicitHeight: content.implicitHeight + 36
        contentHeight: content.implicitHeight + 36
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ProfileState {
            id: profile
            onDone: sheet.close()
        }

        ColumnLayout {
            id: content
            x: 18
            y: 0
            width: scroller.width - 36
            spacing: 14

            RowLayout {
                spacing: 14
                Layout.bottomMargin: 6
                Rectangle {
                    objectName: "profileAvatar"
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: App.profileAvatarFill
                    Label {
                        objectName: "profileInitial"
                        anchors.centerIn: parent
                        text: profile.initial
                        textFormat: Text.PlainText
                        color: App.brandAmber
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: sheet.title
                        textFormat: Text.PlainText
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                    Label {
                        objectName: "profileSubtitle"
                        Layout.fillWidth: true
                        text: profile.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.label
                        color: App.subtextColor
                    }
                }
            }

            OutlinedTextField {
                objectName: "profileName"
                Layout.fillWidth: true
                label: "Ad Soyad"
                input.objectName: "profileNameInput"
                text: profile.name
                error: profile.refusals["profileName"] ?? ""
                onEdited: (typed) => {
                    profile.name = typed
                    profile.clearRefusal("profileName")
                }
            }
            OutlinedTextField {
                objectName: "profileEmail"
                Layout.fillWidth: true
                label: "E-poçt (login)"
                input.objectName: "profileEmailInput"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: profile.email
                error: profile.refusals["profileEmail"] ?? ""
                onEdited: (typed) => {
                    profile.email = typed
                    profile.clearRefusal("profileEmail")
                }
            }
            OutlinedTextField {
                objectName: "profilePhone"
                Layout.fillWidth: true
                label: "Telefon"
                input.objectName: "profilePhoneInput"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: profile.phone
                onEdited: (typed) => profile.phone = typed
            }

            SwitchRow {
                objectName: "profilePasswordSwitch"
                Layout.fillWidth: true
                leftPadding: 0
                rightPadding: 0
                text: "Şifrəni dəyiş"
                checked: profile.changePassword
                onToggled: profile.changePassword = checked
            }
            OutlinedTextField {
                objectName: "profileCurrentPassword"
                visible: profile.changePassword
                Layout.fillWidth: true
                label: "Cari şifrə"
                input.objectName: "profileCurrentPasswordInput"
                echoMode: TextInput.Password
                input.passwordCharacter: "•"
                text: profile.currentPassword
                error: profile.refusals["profileCurrentPassword"] ?? ""
                onEdited: (typed) => {
                    profile.currentPassword = typed
                    profile.clearRefusal("profileCurrentPassword")
                }
            }
            OutlinedTextField {
                objectName: "profileNewPassword"
                visible: profile.changePassword
                Layout.fillWidth: true
                label: "Yeni şifrə (ən azı 6 simvol)"
                input.objectName: "profileNewPasswordInput"
                echoMode: TextInput.Password
                input.passwordCharacter: "•"
                text: profile.newPassword
                error: profile.refusals["profileNewPassword"] ?? ""
                onEdited: (typed) => {
                    profile.newPassword = typed
                    profile.clearRefusal("profileNewPassword")
                }
            }

            Rectangle {
                visible: profile.hasId
                Layout.fillWidth: true
                implicitHeight: 1
                color: App.divider
            }
            AttachmentsField {
                objectName: "profileImages"
                visible: profile.hasId
                Layout.fillWidth: true
                entityType: "user"
                entityId: profile.hasId ? profile.userId : undefined
                title: "Profil şəkli və sənədlər"
                maxCount: 6
                compact: false
                markFirstAsProfile: true
            }

            Button {
                id: saveButton
                objectName: "profileSave"
                text: "Yadda saxla"
                DialogKeys.primary: true
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 50
                enabled: !profile.saving
                onClicked: profile.save()
                background: Rectangle {
                    radius: 14
                    color: App.solidButton
                    opacity: saveButton.enabled ? 1 : 0.75
                }
                contentItem: Item {
                    implicitHeight: 24
                    Label {
                        anchors.centerIn: parent
                        visible: !profile.saving
                        text: "Yadda saxla"
                        textFormat: Text.PlainText
                        color: App.onFilled
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.Bold
                    }
                    BusyIndicator {
                        objectName: "profileSpinner"
                        anchors.centerIn: parent
                        visible: profile.saving
                        running: profile.saving
                        implicitWidth: 22
                        implicitHeight: 22
                        Material.accent: App.onFilled
                    }
                }
            }
        }
    }
}
