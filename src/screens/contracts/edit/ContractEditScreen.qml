pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The full-page form "Düzəliş" (ContractEditState): the terms, appraiser,
// act number, dates, status and notes of a stored contract, the read-only
// customer, branch and pledges, and the recalculation card; "Yadda saxla"
// saves it.
Page {
    id: page
    objectName: "ContractEditScreen"
    // The contract as the server answered it when the page was opened.
    property pageRecord contract
    // The contract page, whose toast follows a save.
    property LoadState opener
    // Ends the page; true after a save.
    signal closed(bool saved)

    background: Rectangle { color: App.pageBackground }

    ContractEditState {
        id: form
        objectName: "contractEditState"
        contract: page.contract
        opener: page.opener
        onCloseRequested: page.closed(true)
    }

    header: PageTitleBar {
        title: form.title
        titleObjectName: "editTitle"
        onBack: page.closed(false)
    }

    DatePickerDialog {
        id: datePicker
        // "start" or "first": the box that opened it.
        property string target
        firstDate: form.firstSelectableDate
        lastDate: form.lastSelectableDate
        onPicked: (date) => {
            if (target === "start")
                form.pickStartDate(date)
            else
                form.pickFirstPaymentDate(date)
        }
    }

    Flickable {
        id: scroller
        objectName: "editBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: body
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 880)
            spacing: 14

            // 1. Payments made: the schedule stays as it is.
            Rectangle {
                objectName: "paymentsWarning"
                visible: form.hasPayments
                Layout.fillWidth: true
                implicitHeight: warningText.implicitHeight + 24
                radius: 10
                color: App.tint(App.dangerRed, App.dark ? 0.18 : 0.08)
                Label {
                    id: warningText
                    x: 12
                    y: 12
                    width: parent.width - 24
                    text: "Diqqət: bu müqaviləyə ödəniş var — cədvəl yenidən qurulmur, yalnız məlumat yenilənir."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.DemiBold
                    color: App.dangerRed
                }
            }

            // 2.–3. The customer and the branch.
            ReadonlyInfoCard {
                objectName: "customerCard"
                Layout.fillWidth: true
                title: "MÜŞTƏRİ"
                rows: form.customerRows
            }
            ReadonlyInfoCard {
                objectName: "branchCard"
                visible: form.showBranch
                Layout.fillWidth: true
                title: "FİLİAL"
                rows: form.branchRows
            }

            // 4.–7. The terms, kept in step as on the new-contract form.
            ContractTermsBlock {
                objectName: "termsBlock"
                Layout.fillWidth: true
                terms: form.terms
                refusals: form.refusals
                showCurrency: false
                creditCaption: ""
                termWidth: 80
                rateWidth: 92
            }

            // 8. The appraiser and the act number.
            GridLayout {
                Layout.fillWidth: true
                columns: body.width >= 520 ? 2 : 1
                columnSpacing: 10
                rowSpacing: 12
                AppraiserPicker {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    choice: form.appraisers
                    addTooltip: "Yeni zərgər"
                }
                FormField {
                    objectName: "actField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Akt nömrəsi *"
                    hint: "Məcburi"
                    invalid: form.refusals["actField"] !== undefined
                    text: form.act
                    onEdited: (t) => form.act = t
                }
            }

            // 9. The two dates.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                DateBox {
                    objectName: "startDateBox"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Müqavilə tarixi"
                    date: form.startDate
                    onClicked: {
                        datePicker.target = "start"
                        datePicker.openAt(form.startDate)
                    }
                }
                DateBox {
                    objectName: "firstPaymentDateBox"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "İlk ödəniş tarixi"
                    date: form.firstPaymentDate
                    onClicked: {
                        datePicker.target = "first"
                        datePicker.openAt(form.firstPaymentDate)
                    }
                }
            }

            // 10. The status.
            FormCombo {
                objectName: "statusField"
                Layout.fillWidth: true
                label: "Status"
                model: form.statusOptions
                currentIndex: form.statusIndex
                onActivated: (i) => form.chooseStatus(i)
            }

            // 11. The notes.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: notesColumn.implicitHeight + 12
                radius: 10
                color: App.formFill
                border.width: notesInput.activeFocus ? 1.5 : 1
                border.color: notesInput.activeFocus ? App.brandAmber : App.formBorder
                ColumnLayout {
                    id: notesColumn
                    x: 12
                    y: 6
                    width: parent.width - 24
                    spacing: 0
                    Label {
                        text: "Qeyd"
                        font.pixelSize: Type.tiny
                        color: notesInput.activeFocus ? App.brandAmber : App.subtextColor
                    }
                    TextArea {
                        id: notesInput
                        objectName: "notesInput"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(implicitHeight, 2 * font.pixelSize * 1.4 + 8)
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 2
                        bottomPadding: 2
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        color: App.textColor
                        font.pixelSize: Type.body
                        selectByMouse: true
                        text: form.notes
                        onTextChanged: if (text !== form.notes) form.notes = text
                    }
                }
            }

            // 12. The recalculation.
            EditRecalcCard {
                objectName: "recalcCard"
                Layout.fillWidth: true
                recalc: form.recalc
            }

            // 13. The pledges, read only.
            Label {
                visible: form.pledgeRows.length > 0
                Layout.fillWidth: true
                text: "Girovlar (dəyişməz — yeni girov üçün yeni müqavilə yaradın)"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Type.tiny
                font.weight: Font.Bold
                font.letterSpacing: 0.6
                color: App.subtextColor
            }
            Repeater {
                model: form.pledgeRows
                delegate: AppCard {
                    id: pledgeRow
                    required property editPledgeRow modelData
                    objectName: "pledgeRow"
                    Layout.fillWidth: true
                    padding: 12
                    RowLayout {
                        spacing: 10
                        AppIcon {
                            name: "inventory_2"
                            size: 22
                            color: App.darkAmber
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "pledgeTitle"
                                Layout.fillWidth: true
                                text: pledgeRow.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.weight: Font.DemiBold
                                color: App.textColor
                            }
                            Label {
                                objectName: "pledgeWeights"
                                visible: text !== ""
                                Layout.fillWidth: true
                                text: pledgeRow.modelData.weights
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.caption
                                color: App.subtextColor
                            }
                        }
                        Label {
                            text: pledgeRow.modelData.price
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: App.darkAmber
                        }
                    }
                }
            }

            // 14. "Yadda saxla".
            Button {
                objectName: "saveButton"
                text: "Yadda saxla"
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                enabled: !form.busy
                Material.background: App.brandAmber
                Material.foreground: App.onFilled
                Material.elevation: 0
                onClicked: form.save()
                contentItem: Item {
                    Label {
                        anchors.centerIn: parent
                        visible: !form.busy
                        text: "Yadda saxla"
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.onFilled
                    }
                    BusyIndicator {
                        objectName: "saveSpinner"
                        anchors.centerIn: parent
                        visible: form.busy
                        running: visible
                        width: 24
                        height: 24
                        Material.accent: App.onFilled
                    }
                }
            }
        }
    }
}
