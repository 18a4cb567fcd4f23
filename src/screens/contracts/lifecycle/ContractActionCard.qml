pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The lifecycle actions of a contract: "Əməliyyatlar" over outlined buttons
// that flow left to right and wrap. `actions` comes from the page's state
// (its contractAction list); a press says chosen(key).
AppCard {
    id: card
    property list<contractAction> actions
    signal chosen(string key)

    function colorOf(key: string): color {
        switch (key) {
        case "fullClose": return App.closeGreen
        case "auction": return App.blue
        case "approval": return App.deepPurple
        case "remind": return App.whatsAppGreen
        default: return App.brandAmber
        }
    }

    ColumnLayout {
        spacing: 12
        Label {
            text: "Əməliyyatlar"
            textFormat: Text.PlainText
            font.pixelSize: Type.title
            font.weight: Font.Bold
            color: App.textColor
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: card.actions
                AbstractButton {
                    id: action
                    required property contractAction modelData
                    readonly property color tint: card.colorOf(modelData.key)
                    objectName: "action_" + modelData.key
                    text: action.modelData.label
                    padding: 10
                    leftPadding: 14
                    rightPadding: 16
                    hoverEnabled: true
                    onClicked: card.chosen(modelData.key)
                    FocusRing { control: action; radius: 15 }
                    background: Rectangle {
                        radius: 12
                        color: action.hovered ? App.tint(action.tint, 0.08) : "transparent"
                        border.width: 1.5
                        border.color: App.tint(action.tint, 0.45)
                    }
                    contentItem: Row {
                        spacing: 8
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: action.modelData.icon
                            color: action.tint
                            size: 20
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: action.modelData.label
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: action.tint
                        }
                    }
                }
            }
        }
    }
}
