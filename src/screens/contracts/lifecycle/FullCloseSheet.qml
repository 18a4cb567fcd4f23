pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// "Krediti tam bağla": the full close of the contract page, with the
// interest accrued since the last payment, the late fee or its waiver, the
// close mode, the hand-over mark and the pledges.
BottomSheet {
    id: sheet
    objectName: "fullCloseSheet"
    // The contract as its page loaded it, and the page.
    property pageRecord contract
    property LoadState opener

    onAboutToHide: form.dismissed()
    onClosed: sheet.destroy()

    Flickable {
        id: scroller
        objectName: "closeScroller"
        height: parent ? parent.height : implicitHeight
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        FullCloseForm {
            id: form
            objectName: "fullCloseForm"
            contract: sheet.contract
            opener: sheet.opener
            onCloseRequested: sheet.close()
        }

        ColumnLayout {
            id: content
            x: 24
            width: scroller.width - 48
            spacing: 12

            RowLayout {
                spacing: 10
                AppIcon { name: "check_circle"; color: App.closeGreen; size: 28 }
                Label {
                    Layout.fillWidth: true
                    text: "Krediti tam bağla"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.headline
                    font.weight: Font.Bold
                    color: App.textColor
                }
            }
            Label {
                objectName: "closeSubtitle"
                Layout.fillWidth: true
                text: "Müqavilə: " + form.subtitle
                textFormat: Text.PlainText
                color: App.subtextColor
                elide: Text.ElideRight
            }
            Notice {
                objectName: "interestNotice"
                Layout.fillWidth: true
                text: form.interestNotice
                icon: "warning"
                tint: App.dangerRed
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rows.implicitHeight + 24
                radius: 12
                color: App.formFill
                border.width: 1
                border.color: App.formBorder
                ColumnLayout {
                    id: rows
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 8
                    Repeater {
                        model: form.summaryRows
                        Item {
                            id: summaryRow
                            required property int index
                            required property closeSummaryRow modelData
                            readonly property string kind: modelData.kind
                            objectName: "summaryRow_" + index
                            Layout.fillWidth: true
                            implicitHeight: kind === "divider" ? 1 : line.implicitHeight
                            Rectangle {
                                visible: summaryRow.kind === "divider"
                                anchors.fill: parent
                                color: App.divider
                            }
                            RowLayout {
                                id: line
                                visible: summaryRow.kind !== "divider"
                                width: parent.width
                                spacing: 8
                                Label {
                                    Layout.fillWidth: true
                                    text: summaryRow.modelData.label
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: App.subtextColor
                                    font.weight: summaryRow.kind === "total" ? Font.Bold : Font.Normal
                                }
                                Label {
                                    objectName: "summaryValue"
                                    text: summaryRow.modelData.value
                                    textFormat: Text.PlainText
                                    font.weight: Font.Bold
                                    font.pixelSize: summaryRow.kind === "total" ? Type.title : Type.body
                                    color: summaryRow.kind === "interest" ? App.darkAmber
                                         : summaryRow.kind === "penalty" ? App.dangerRed
                                         : summaryRow.kind === "total" ? App.moneyInGreen
                                         : App.textColor
                                }
                            }
                        }
                    }
                }
            }
            FormCombo {
                objectName: "closeMode"
                Layout.fillWidth: true
                label: "Bağlanma qaydası"
                model: form.closeModes
                currentIndex: form.closeModeIndex
                onActivated: (i) => form.closeModeIndex = i
            }
            CheckRow {
                objectName: "handedOver"
                Layout.fillWidth: true
                title: "Qızıllar götürülüb"
                subtitle: "Müştəri girov əşyalarını təhvil aldı"
                checked: form.handedOver
                onToggled: (on) => form.handedOver = on
            }
            CheckRow {
                objectName: "waivePenalty"
                Layout.fillWidth: true
                visible: form.hasPenalty
                title: "Dəbbə borcları silinsin"
                subtitle: "Ödənişdən dəbbə çıxarılır"
                checked: form.waived
                onToggled: (on) => form.waived = on
            }
            Label {
                visible: form.pledgeRows.length > 0
                text: "GİROV CƏDVƏLİ"
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                color: App.subtextColor
            }
            Repeater {
                model: form.pledgeRows
                RowLayout {
                    id: pledgeRow
                    required property int index
                    required property closePledgeRow modelData
                    objectName: "closePledge_" + index
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        implicitWidth: 26
                        implicitHeight: 26
                        radius: 13
                        color: App.amberBadgeTint
                        Label {
                            anchors.centerIn: parent
                            text: pledgeRow.modelData.n
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            font.pixelSize: Type.caption
                            color: App.darkAmber
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "closePledgeTitle"
                            Layout.fillWidth: true
                            text: pledgeRow.modelData.title
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            color: App.textColor
                        }
                        Label {
                            objectName: "closePledgeDetail"
                            Layout.fillWidth: true
                            text: pledgeRow.modelData.detail
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                    }
                    Label {
                        text: pledgeRow.modelData.value
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        color: App.darkAmber
                    }
                }
            }
            FormField {
                objectName: "closeCash"
                Layout.fillWidth: true
                label: "Nəğd (qəbul ediləcək məbləğ) ₼"
                numeric: true
                fontSize: Type.headlineLarge
                fontWeight: Font.Bold
                text: form.cash
                onEdited: (t) => form.cash = t
            }
            FormField {
                objectName: "closeNote"
                Layout.fillWidth: true
                label: "Qeyd (opsional)"
                text: form.note
                onEdited: (t) => form.note = t
            }
            Notice {
                objectName: "debtNotice"
                Layout.fillWidth: true
                text: form.debtNotice
                icon: "info"
                tint: App.moneyInGreen
            }
            SendingButton {
                objectName: "closeSubmit"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                label: "Krediti bağla"
                fill: App.closeGreen
                busy: form.busy
                onClicked: form.submit()
            }
        }
    }
}
