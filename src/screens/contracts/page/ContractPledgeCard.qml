pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// One pledge of the contract page, a delegate of its pledges: its title and
// value, its details and, once it has a server id, its pictures.
AppCard {
    id: pledgeCard
    required property int index
    required property contractPledgeRow modelData
    objectName: "pledgeCard_" + index
    padding: 16
    ColumnLayout {
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "pledgeTitle"
                Layout.fillWidth: true
                text: pledgeCard.modelData.title
                textFormat: Text.PlainText
                font.weight: Font.Bold
                font.pixelSize: Type.bodyLarge
                color: App.textColor
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "pledgeValue"
                text: pledgeCard.modelData.value
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: App.brandAmber
            }
        }
        Label {
            objectName: "pledgeDetail"
            Layout.fillWidth: true
            visible: pledgeCard.modelData.detail !== ""
            text: pledgeCard.modelData.detail
            textFormat: Text.PlainText
            color: App.subtextColor
            wrapMode: Text.Wrap
        }
        Rectangle {
            visible: pledgeCard.modelData.hasId
            Layout.fillWidth: true
            implicitHeight: 1
            color: App.divider
        }
        AttachmentsField {
            objectName: "pledgeAttachments"
            visible: pledgeCard.modelData.hasId
            Layout.fillWidth: true
            entityType: "pledge"
            entityId: pledgeCard.modelData.hasId ? pledgeCard.modelData.id : undefined
            title: "Girov şəkilləri"
            maxCount: 20
            compact: true
            markFirstAsProfile: true
        }
    }
}
