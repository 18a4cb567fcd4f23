pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The pay button of the contract page: the card in green with the next
// payment's text, one button over the whole card (a click, Tab and Space or
// Return) that asks the page to open payment acceptance.
GradientPanel {
    id: payButton
    property ContractDetailState detail
    signal opened()

    objectName: "paymentButton"
    visible: payButton.detail.paymentsOffered
    implicitHeight: payRow.implicitHeight + 32
    radius: 20
    from: App.moneyInGreen
    to: App.brightGreen
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.bottomMargin: -4
        radius: parent.radius
        color: App.tint(App.moneyInGreen, 0.22)
    }
    RowLayout {
        id: payRow
        x: 20
        y: 16
        width: parent.width - 40
        spacing: 14
        AppIcon { name: "payments"; color: App.onFilled; size: 28 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: "Ödəniş qəbul et"
                textFormat: Text.PlainText
                font.pixelSize: Type.title
                font.weight: Font.Bold
                color: App.onFilled
            }
            Label {
                objectName: "paymentButtonText"
                Layout.fillWidth: true
                text: payButton.detail.payButtonText
                textFormat: Text.PlainText
                font.pixelSize: Type.label
                color: App.onFilled
                opacity: 0.92
                elide: Text.ElideRight
            }
        }
        AppIcon { name: "arrow_forward"; color: App.onFilled; size: 22 }
    }
    // Over the whole card: a click, Tab and Space or Return open it.
    PlainButton {
        objectName: "paymentButtonTap"
        anchors.fill: parent
        text: "Ödəniş qəbul et"
        onClicked: payButton.opened()
    }
}
