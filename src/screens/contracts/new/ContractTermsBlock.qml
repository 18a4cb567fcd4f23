pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The loan terms of a contract form (ContractTerms): credit, term and rate;
// commission with its money/percent toggle and the appraiser fee; late-fee
// rate, grace months and currency; and the amount really handed out.
ColumnLayout {
    id: block
    property ContractTerms terms
    // What the form's check refused, by the field's objectName.
    property var refusals: ({})
    // The edit form shows no currency and no caption under the credit.
    property bool showCurrency: true
    property string creditCaption: "Ayırılan kredit — real çıxılıb yenilənir"
    property int termWidth: 90
    property int rateWidth: 90

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        FormField {
            objectName: "creditField"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            label: "Kredit (₼)"
            caption: block.creditCaption
            numeric: true
            invalid: block.refusals["creditField"] !== undefined
            text: block.terms.credit
            onEdited: (t) => block.terms.credit = t
        }
        FormField {
            objectName: "termField"
            Layout.fillWidth: false
            Layout.preferredWidth: block.termWidth
            Layout.alignment: Qt.AlignTop
            label: "Ay"
            numeric: true
            input.inputMethodHints: Qt.ImhDigitsOnly
            invalid: block.refusals["termField"] !== undefined
            text: block.terms.term
            onEdited: (t) => block.terms.term = t
        }
        FormField {
            objectName: "rateField"
            Layout.fillWidth: false
            Layout.preferredWidth: block.rateWidth
            Layout.alignment: Qt.AlignTop
            label: "Faiz %"
            numeric: true
            text: block.terms.rate
            onEdited: (t) => block.terms.rate = t
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        FormField {
            objectName: "commissionField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: block.terms.commissionLabel
            numeric: true
            invalid: block.terms.commissionInvalid || block.refusals["commissionField"] !== undefined
            text: block.terms.commission
            onEdited: (t) => block.terms.commission = t
        }
        Row {
            objectName: "commissionMode"
            Repeater {
                model: [{ value: "fixed", text: "₼" }, { value: "percent", text: "%" }]
                delegate: AbstractButton {
                    id: modeButton
                    required property var modelData
                    required property int index
                    readonly property bool current: block.terms.commissionType === modelData.value
                    objectName: "commissionMode-" + modelData.value
                    Accessible.name: modelData.value === "percent" ? "Faiz" : "Manat"
                    implicitWidth: 42
                    implicitHeight: 48
                    onClicked: block.terms.commissionType = modelData.value
                    FocusRing { control: modeButton; radius: 13 }
                    background: Rectangle {
                        radius: 10
                        color: modeButton.current ? App.darkAmber : "transparent"
                        border.width: modeButton.current ? 0 : 1
                        border.color: App.choiceBorder
                    }
                    contentItem: Label {
                        text: modeButton.modelData.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                        color: modeButton.current ? App.onFilled : App.textColor
                    }
                }
            }
        }
        FormField {
            objectName: "feeField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Zərgər xidməti ₼"
            numeric: true
            invalid: block.refusals["feeField"] !== undefined
            text: block.terms.appraiserFee
            onEdited: (t) => block.terms.appraiserFee = t
        }
    }

    Label {
        objectName: "commissionMessage"
        Layout.fillWidth: true
        Layout.topMargin: -8
        Layout.leftMargin: 4
        visible: text !== ""
        text: block.terms.commissionMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Type.tiny
        color: App.dangerRed
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        FormField {
            objectName: "penaltyField"
            Layout.fillWidth: true
            label: "Gecikmə %/gün"
            numeric: true
            text: block.terms.penalty
            onEdited: (t) => block.terms.penalty = t
        }
        FormField {
            objectName: "graceField"
            Layout.fillWidth: false
            Layout.preferredWidth: 92
            label: "Güzəşt ay"
            numeric: true
            input.inputMethodHints: Qt.ImhDigitsOnly
            text: block.terms.grace
            onEdited: (t) => block.terms.grace = t
        }
        FormCombo {
            objectName: "currencyField"
            visible: block.showCurrency
            Layout.fillWidth: false
            Layout.preferredWidth: 96
            label: "Valyuta"
            model: block.terms.currencyOptions
            currentIndex: block.terms.currencyIndex
            onActivated: (i) => block.terms.chooseCurrency(i)
        }
    }

    FormField {
        objectName: "realField"
        Layout.fillWidth: true
        label: "Real verilən (₼)"
        icon: "edit"
        iconColor: App.brandAmber
        numeric: true
        fill: App.cardColor
        fontSize: Type.title
        fontWeight: Font.ExtraBold
        textColor: block.terms.realNotPositive ? App.dangerRed : App.textColor
        caption: block.terms.realCaption
        invalid: block.refusals["realField"] !== undefined
        text: block.terms.real
        onEdited: (t) => block.terms.real = t
    }
}
