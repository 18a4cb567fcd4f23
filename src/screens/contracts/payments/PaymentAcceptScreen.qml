pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// Taking a payment for one contract: the plan of the next instalment, the
// late fee, the live split of the typed amount, and the bottom bar that sends.
Page {
    id: page
    objectName: "PaymentAcceptScreen"
    // The contract record as the contract page loaded it, and its integer id.
    property pageRecord contract
    property var contractId
    // The contract page: its toast follows the payment.
    property LoadState opener
    // The payment was recorded (the opener follows it by itself), and the page ends.
    signal done()
    signal closed()

    background: Rectangle { color: App.pageBackground }

    PaymentAcceptState {
        id: payment
        objectName: "paymentAcceptState"
        contract: page.contract
        contractId: page.contractId
        opener: page.opener
        onDone: {
            page.closed()
            page.done()
        }
    }
    // The live split as the state gives it.
    readonly property paymentSplitView split: payment.split

    function tint(c, a) { return App.tint(c, a) }
    // The page's thin lines: the dividers and the edge over the bottom bar.
    readonly property color hairline: App.dark ? App.darkCardBorder : page.tint(App.textColor, 0.1)

    header: PageTitleBar {
        rowSpacing: 8
        title: "Ödəniş qəbulu"
        subtitle: payment.subtitle
        subtitleObjectName: "paymentSubtitle"
        leading: AppIcon { name: "payments"; color: App.brandAmber; size: 24 }
        onBack: {
            payment.dismissed()
            page.closed()
        }
    }

    component KeyValue: Item {
        id: kv
        property string label
        property string value
        property color valueColor: App.textColor
        implicitHeight: Math.max(kvLabel.implicitHeight, kvValue.implicitHeight)
        Label {
            id: kvLabel
            anchors.left: parent.left
            anchors.right: kvValue.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: kv.label
            textFormat: Text.PlainText
            color: App.subtextColor
            wrapMode: Text.Wrap
        }
        Label {
            id: kvValue
            objectName: "kvValue"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: kv.value
            textFormat: Text.PlainText
            color: kv.valueColor
            font.weight: Font.Bold
        }
    }

    component SmallCaps: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: Type.tiny
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: App.subtextColor
    }

    // A rounded, bordered block; the card colour and a thin neutral border
    // unless told otherwise.
    component Block: Rectangle {
        default property alias content: inner.data
        property color bg: App.cardColor
        property color edge: App.dark ? App.darkCardBorder : page.tint(App.textColor, 0.12)
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 32
        radius: 16
        color: bg
        border.width: 1
        border.color: edge
        ColumnLayout {
            id: inner
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
        }
    }

    Flickable {
        id: scroller
        objectName: "paymentBody"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        contentHeight: columns.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { }

        GridLayout {
            id: columns
            objectName: "paymentColumns"
            readonly property bool sideBySide: payment.sideBySide(page.width)
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, sideBySide ? 1200 : 720)
            columns: sideBySide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            ColumnLayout {
                objectName: "planColumn"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 16

                Block {
                    objectName: "planCard"
                    KeyValue { Layout.fillWidth: true; label: "Növbəti ödəniş tarixi"; value: payment.nextDueDate }
                    KeyValue { Layout.fillWidth: true; label: "Cəmi qalıq əsas borc"; value: payment.remainingDebtText }
                    Divider { color: page.hairline }
                    SmallCaps { text: "AYLIQ ANNUİTET PARÇALANMASI" }
                    KeyValue {
                        objectName: "planInterest"
                        Layout.fillWidth: true
                        label: "Faiz məbləği"
                        value: payment.nextInterestText
                        valueColor: App.darkAmber
                    }
                    KeyValue {
                        objectName: "planPrincipal"
                        Layout.fillWidth: true
                        label: "Əsas məbləğ"
                        value: payment.nextPrincipalText
                    }
                    KeyValue {
                        Layout.fillWidth: true
                        label: "Aylıq cəmi ödəniş"
                        value: payment.monthlyText
                        valueColor: App.brandAmber
                    }
                }

                Block {
                    objectName: "lateCard"
                    visible: payment.showLateCard
                    bg: page.tint(App.moneyOutRed, App.dark ? 0.16 : 0.06)
                    edge: page.tint(App.moneyOutRed, 0.4)
                    RowLayout {
                        Layout.fillWidth: true
                        AppIcon { name: "warning"; color: App.moneyOutRed; size: 20 }
                        Label {
                            Layout.fillWidth: true
                            text: "Gecikmə var"
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: App.moneyOutRed
                        }
                        Label {
                            text: payment.overdueDaysText
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: App.moneyOutRed
                        }
                    }
                    KeyValue {
                        Layout.fillWidth: true
                        label: "Dəbbə pulu"
                        value: payment.penaltyText
                        valueColor: App.moneyOutRed
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        CheckBox {
                            id: waiveBox
                            objectName: "waiveBox"
                            Accessible.name: "Dəbbə borcları silinsin"
                            checked: payment.waive
                            onToggled: payment.waive = checked
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: "Dəbbə borcları silinsin"
                                textFormat: Text.PlainText
                                color: App.textColor
                                wrapMode: Text.Wrap
                                TapHandler { onTapped: payment.waive = !payment.waive }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Ödənişdən dəbbə çıxarılır"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            Block {
                objectName: "splitCard"
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                bg: page.tint(App.brandAmber, App.dark ? 0.14 : 0.07)
                edge: page.tint(App.brandAmber, 0.45)

                RowLayout {
                    Layout.fillWidth: true
                    SmallCaps { text: "CANLI PAYLANMA"; color: App.brandAmber }
                    Label {
                        objectName: "splitTyped"
                        text: page.split.typed
                        textFormat: Text.PlainText
                        font.pixelSize: Type.titleLarge
                        font.weight: Font.Bold
                        color: App.textColor
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: "Yazılan məbləğ bu ardıcıllıqla paylanır: Faiz → Dəbbə → Əsas"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.caption
                    color: App.subtextColor
                    wrapMode: Text.Wrap
                }
                Divider { color: page.hairline }
                KeyValue {
                    objectName: "splitInterest"
                    Layout.fillWidth: true
                    label: page.split.interestLabel
                    value: page.split.toInterest
                    valueColor: App.darkAmber
                }
                KeyValue {
                    objectName: "splitPenalty"
                    Layout.fillWidth: true
                    visible: page.split.showPenalty
                    label: page.split.penaltyLabel
                    value: page.split.toPenalty
                    valueColor: App.moneyOutRed
                }
                KeyValue {
                    objectName: "splitPrincipal"
                    Layout.fillWidth: true
                    label: "Əsasa"
                    value: page.split.toPrincipal
                    valueColor: App.moneyInGreen
                }
                KeyValue {
                    objectName: "splitOverflow"
                    Layout.fillWidth: true
                    visible: page.split.showOverflow
                    label: "⚠ Artıq ödəniş"
                    value: page.split.overflow
                    valueColor: App.moneyOutRed
                }
                Divider { color: page.hairline }
                SmallCaps { text: "ÖDƏNİŞDƏN SONRA QALIQ" }
                KeyValue {
                    objectName: "leftInterest"
                    Layout.fillWidth: true
                    visible: page.split.showInterestLeft
                    label: "Qalan faiz (bu ay)"
                    value: page.split.interestLeft
                    valueColor: App.darkAmber
                }
                KeyValue {
                    objectName: "leftPenalty"
                    Layout.fillWidth: true
                    visible: page.split.showPenaltyLeft
                    label: "Qalan dəbbə"
                    value: page.split.penaltyLeft
                    valueColor: App.moneyOutRed
                }
                KeyValue {
                    objectName: "leftPrincipal"
                    Layout.fillWidth: true
                    label: "Qalan əsas borc"
                    value: page.split.principalLeft
                }
            }
        }
    }

    // The bottom bar, fixed under the scrolling body.
    Rectangle {
        id: bottomBar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: bar.implicitHeight + 24
        color: App.cardColor
        Rectangle {
            width: parent.width
            height: 1
            color: page.hairline
        }

        ColumnLayout {
            id: bar
            x: Math.max(16, (parent.width - width) / 2)
            y: 12
            width: Math.min(parent.width - 32, columns.width)
            spacing: 8

            RowLayout {
                id: fieldsRow
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.preferredWidth: (fieldsRow.width - fieldsRow.spacing) * 2 / 5
                    Layout.alignment: Qt.AlignBottom
                    spacing: 2
                    FieldLabel { font.pixelSize: Type.caption; text: "Ödəniş növü" }
                    ComboBox {
                        objectName: "typeField"
                        Layout.fillWidth: true
                        model: payment.types
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: payment.typeIndex
                        onActivated: (i) => payment.typeIndex = i
                    }
                }
                ColumnLayout {
                    Layout.preferredWidth: (fieldsRow.width - fieldsRow.spacing) * 3 / 5
                    Layout.alignment: Qt.AlignBottom
                    spacing: 2
                    FieldLabel { font.pixelSize: Type.caption; text: "Nəğd ₼" }
                    TextField {
                        id: amountField
                        objectName: "amountField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        font.pixelSize: Type.headline
                        font.weight: Font.Bold
                        color: App.textColor
                        // Refused by the check: its line in red.
                        Material.accent: payment.refusals["amountField"] !== undefined ? App.dangerRed
                                                                                       : App.brandAmber
                        text: payment.amount
                        onTextEdited: payment.amount = text
                        Component.onCompleted: forceActiveFocus()
                    }
                }
            }

            Rectangle {
                id: lateBox
                objectName: "lateBox"
                readonly property color tone: payment.lateKind === "late" ? App.moneyOutRed
                                              : payment.lateKind === "bonus" ? App.brandAmber
                                              : App.subtextColor
                Layout.fillWidth: true
                implicitHeight: lateColumn.implicitHeight + 16
                radius: 12
                color: payment.lateKind === "none" ? "transparent" : page.tint(tone, App.dark ? 0.16 : 0.07)
                border.width: 1
                border.color: page.tint(tone, payment.lateKind === "none" ? 0.25 : 0.45)
                ColumnLayout {
                    id: lateColumn
                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon {
                            name: payment.lateKind === "late" ? "warning"
                                  : payment.lateKind === "bonus" ? "timer" : "check_circle"
                            color: payment.lateKind === "none" ? App.successGreen : lateBox.tone
                            size: 18
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Dəbbə pulu"
                            textFormat: Text.PlainText
                            font.weight: Font.Medium
                            color: payment.lateKind === "late" ? App.moneyOutRed : App.textColor
                        }
                        Label {
                            objectName: "lateBoxPenalty"
                            text: payment.penaltyText
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: payment.hasPenalty ? App.moneyOutRed : App.successGreen
                        }
                    }
                    Label {
                        objectName: "lateBoxText"
                        Layout.fillWidth: true
                        text: payment.lateText
                        textFormat: Text.PlainText
                        font.pixelSize: Type.caption
                        color: App.textColor
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "lateBoxRate"
                        Layout.fillWidth: true
                        visible: payment.lateRateText !== ""
                        text: payment.lateRateText
                        textFormat: Text.PlainText
                        font.pixelSize: Type.caption
                        font.weight: Font.Medium
                        color: App.moneyOutRed
                    }
                }
            }

            FieldLabel { font.pixelSize: Type.caption; text: "Qeyd (opsional)" }
            TextField {
                objectName: "noteField"
                Layout.fillWidth: true
                color: App.textColor
                text: payment.note
                onTextEdited: payment.note = text
            }

            Button {
                objectName: "acceptButton"
                Layout.fillWidth: true
                implicitHeight: 52
                highlighted: true
                enabled: !payment.busy
                Material.background: App.moneyInGreen
                Material.foreground: App.onFilled
                onClicked: payment.submit()
                text: "Qəbul et"
                contentItem: Item {
                    implicitHeight: 24
                    Label {
                        anchors.centerIn: parent
                        visible: !payment.busy
                        text: "Qəbul et"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.onFilled
                    }
                    BusyIndicator {
                        objectName: "acceptSpinner"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: payment.busy
                        running: visible
                        Material.accent: App.onFilled
                    }
                }
            }
        }
    }
}
