import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Varnel

// The page on which a staff member signs in with e-mail and password.
Page {
    id: page
    objectName: "LoginScreen"
    // Signed in: the home frame takes this page's place.
    signal signedIn()

    LoginState {
        id: login
        onSignedIn: page.signedIn()
    }

    readonly property bool twoPanels: login.twoPanels(width)

    // The e-mail field takes the keys as soon as the page opens.
    Component.onCompleted: emailField.input.forceActiveFocus()

    background: Rectangle {
        color: App.signInBackground
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: page.twoPanels ? 20 : 0
        spacing: page.twoPanels ? 20 : 0

        // The animated brand panel in the wide layout; made only there, and
        // only once the screen has shown its first frame: its ground stands
        // in until the panel has drawn.
        Item {
            id: brandPanel
            objectName: "brandPanel"
            visible: page.twoPanels
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1

            FirstFrame {
                id: firstFrame
                item: brandPanel
            }

            Rectangle {
                anchors.fill: parent
                visible: brandLoader.status !== Loader.Ready
                radius: 28
                color: App.brandPanelBackground
            }

            Loader {
                id: brandLoader
                objectName: "brandPanelLoader"
                anchors.fill: parent
                active: page.twoPanels && firstFrame.hasShown
                asynchronous: true
                sourceComponent: VarnelAnimatedPanel {
                    onSupport: App.showSupportDialog()
                }
            }
        }

        Rectangle {
            id: formPanel
            objectName: "formPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            radius: page.twoPanels ? 28 : 0
            color: App.cardColor

            Flickable {
                id: scroller
                anchors.fill: parent
                contentWidth: width
                contentHeight: Math.max(height, form.implicitHeight + 64)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }

                ColumnLayout {
                    id: form
                    width: Math.min(440, scroller.width - 48)
                    x: (scroller.width - width) / 2
                    y: Math.max(32, (scroller.contentHeight - implicitHeight) / 2)
                    spacing: 18

                    Label {
                        text: "Xoş gəlmisiniz"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.displayLarge
                        font.weight: Font.Black
                        color: App.textColor
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: "Varnel Rorozuv hesabınıza daxil olun"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        color: App.subtextColor
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: 8
                    }

                    LoginField {
                        id: emailField
                        objectName: "emailField"
                        Layout.fillWidth: true
                        label: "E-poçt"
                        hint: "E-poçt ünvanınız"
                        icon: "mail_outline"
                        input.objectName: "emailInput"
                        input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        onTextChanged: login.email = text
                    }

                    LoginField {
                        id: passwordField
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        label: "Şifrə"
                        hint: "Şifrəniz"
                        icon: "lock_outline"
                        obscure: true
                        revealed: login.passwordVisible
                        input.objectName: "passwordInput"
                        onTextChanged: login.password = text
                        onSubmitted: login.submit()

                        ToolButton {
                            objectName: "eyeButton"
                            Accessible.name: login.passwordVisible ? "Şifrəni gizlət" : "Şifrəni göstər"
                            implicitWidth: 40
                            implicitHeight: 40
                            onClicked: login.togglePasswordVisible()
                            contentItem: AppIcon {
                                name: login.passwordVisible ? "visibility" : "visibility_off"
                                size: 20
                                color: App.subtextColor
                            }
                        }
                    }

                    PlainButton {
                        id: forgotLink
                        objectName: "forgotLink"
                        text: "Şifrəni unutmusunuz?"
                        implicitWidth: forgotText.implicitWidth
                        implicitHeight: forgotText.implicitHeight
                        Layout.alignment: Qt.AlignRight
                        onClicked: App.showSupportDialog()
                        Label {
                            id: forgotText
                            text: forgotLink.text
                            textFormat: Text.PlainText
                            color: App.signInRed
                            font.pixelSize: Type.label
                            font.weight: Font.DemiBold
                        }
                        FocusRing { control: forgotLink; radius: 6 }
                    }

                    Rectangle {
                        objectName: "errorBox"
                        visible: login.errorText.length > 0
                        Layout.fillWidth: true
                        implicitHeight: errorRow.implicitHeight + 24
                        radius: 12
                        color: App.errorBoxBackground
                        border.color: App.errorRed
                        border.width: 1

                        RowLayout {
                            id: errorRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10
                            AppIcon {
                                name: "error_outline"
                                size: 20
                                color: App.errorBoxText
                                Layout.alignment: Qt.AlignTop
                            }
                            Label {
                                objectName: "errorText"
                                text: login.errorText
                                textFormat: Text.PlainText
                                color: App.errorBoxText
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }

                    Button {
                        id: signIn
                        objectName: "signInButton"
                        text: "Daxil ol"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        implicitHeight: 54
                        enabled: !login.loading
                        onClicked: login.submit()
                        background: Rectangle {
                            radius: 14
                            color: App.signInRed
                            opacity: signIn.enabled ? 1 : 0.75
                        }
                        contentItem: Item {
                            implicitHeight: 24
                            Label {
                                anchors.centerIn: parent
                                visible: !login.loading
                                text: "Daxil ol"
                                textFormat: Text.PlainText
                                color: App.onFilled
                                font.pixelSize: Type.title
                                font.weight: Font.Bold
                            }
                            BusyIndicator {
                                objectName: "signInSpinner"
                                anchors.centerIn: parent
                                visible: login.loading
                                running: login.loading
                                implicitWidth: 24
                                implicitHeight: 24
                                Material.accent: App.onFilled
                            }
                        }
                    }

                    PoweredByFooter {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 8
                    }

                    Label {
                        text: App.versionText
                        textFormat: Text.PlainText
                        font.pixelSize: Type.tiny
                        color: App.subtextColor
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }
        }
    }
}
