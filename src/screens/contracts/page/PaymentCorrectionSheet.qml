pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The correction of one payment of the contract page, in a sheet: its new
// amount and note (PaymentCorrectionForm), saved by "Yadda saxla". Made for
// one payment and gone once closed.
BottomSheet {
    id: sheet
    objectName: "correctionSheet"
    // The contract as its page loaded it, the payment of it, and the page.
    property pageRecord contract
    property pageRecord payment
    property LoadState opener
    onAboutToHide: correction.dismissed()
    onClosed: sheet.destroy()

    ColumnLayout {
        spacing: 10

        PaymentCorrectionForm {
            id: correction
            objectName: "correctionForm"
            contract: sheet.contract
            payment: sheet.payment
            opener: sheet.opener
            onSaved: sheet.close()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            spacing: 10

            Label {
                Layout.fillWidth: true
                text: "Ödəniş düzəlişi"
                textFormat: Text.PlainText
                font.pixelSize: Type.headline
                font.weight: Font.Bold
                color: App.textColor
            }
            Label {
                objectName: "correctionSubtitle"
                Layout.fillWidth: true
                text: correction.subtitle
                textFormat: Text.PlainText
                color: App.subtextColor
                elide: Text.ElideRight
            }
            FormField {
                input.objectName: "correctionAmount"
                Layout.fillWidth: true
                icon: "payments"
                label: "Məbləğ (₼)"
                numeric: true
                invalid: correction.refusals["correctionAmount"] !== undefined
                text: correction.amount
                onEdited: (typed) => {
                    correction.amount = typed
                    correction.clearRefusal("correctionAmount")
                }
            }
            FormTextArea {
                input.objectName: "correctionNote"
                Layout.fillWidth: true
                icon: "notes"
                lines: 2
                label: "Qeyd"
                text: correction.note
                onTextChanged: if (text !== correction.note) correction.note = text
            }
            Button {
                objectName: "correctionSave"
                text: "Yadda saxla"
                DialogKeys.primary: true
                Layout.fillWidth: true
                Layout.topMargin: 6
                implicitHeight: 52
                highlighted: true
                enabled: !correction.busy
                Material.background: App.solidButton
                Material.foreground: App.onFilled
                onClicked: correction.submit()
                contentItem: Item {
                    implicitHeight: 24
                    Label {
                        anchors.centerIn: parent
                        visible: !correction.busy
                        text: "Yadda saxla"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.onFilled
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: correction.busy
                        running: visible
                        Material.accent: App.onFilled
                    }
                }
            }
        }
    }
}
