import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The strip under the home frame's header and above a full page: changes
// waiting, or no connection, and other users' changes waiting for them; and
// a session the server no longer knows, with the way to sign in again.
Rectangle {
    id: banner
    objectName: "syncBanner"
    SyncBannerState { id: shell }
    // Whether the place that holds the banner shows it now (the root window
    // shows its own only over a full page).
    property bool wanted: true

    visible: wanted && shell.bannerShown
    implicitHeight: visible ? row.implicitHeight + 16 : 0
    readonly property color tone: shell.bannerAlarm ? App.errorRed : App.brandAmber
    color: App.tint(tone, 0.14)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 10
        AppIcon {
            name: shell.bannerIcon
            size: 20
            color: banner.tone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "sessionNoticeText"
                visible: text !== ""
                text: shell.sessionText
                textFormat: Text.PlainText
                color: App.textColor
                font.pixelSize: Type.label
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "syncBannerText"
                visible: text !== ""
                text: shell.bannerText
                textFormat: Text.PlainText
                color: App.textColor
                font.pixelSize: Type.label
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            // Other users' changes: how many, never what.
            Label {
                objectName: "syncBannerOthersText"
                visible: text !== ""
                text: shell.othersText
                textFormat: Text.PlainText
                color: App.textColor
                font.pixelSize: Type.label
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            // Changes the server refused: how many; the list names them.
            Label {
                objectName: "syncBannerRefusedText"
                visible: text !== ""
                text: shell.refusedText
                textFormat: Text.PlainText
                color: App.errorRed
                font.pixelSize: Type.label
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Button {
            objectName: "signInAgainButton"
            visible: shell.sessionRejected
            flat: true
            text: "Yenidən daxil ol"
            onClicked: shell.signInAgain()
        }
        Button {
            objectName: "refusedShowButton"
            visible: shell.refused > 0
            flat: true
            text: "Bax"
            onClicked: shell.showRefused()
        }
        Button {
            objectName: "syncNowButton"
            visible: shell.bannerOffersSync
            flat: true
            text: "İndi sinxronla"
            onClicked: shell.sync()
        }
    }
}
