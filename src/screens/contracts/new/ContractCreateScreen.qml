pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The full-page form "Yeni müqavilə" (ContractCreateState): the customer and
// branch, the customer's photograph, the terms, the appraiser and act
// number, the two dates, the live calculation and the pledges; "Yarat"
// saves it.
Page {
    id: page
    objectName: "ContractCreateScreen"
    // Ends the page; true after a save.
    signal closed(bool saved)
    readonly property PledgeForms pledgeForms: form.pledges

    background: Rectangle { color: App.pageBackground }

    ContractCreateState {
        id: form
        objectName: "contractCreateState"
        onSaved: page.closed(true)
    }

    header: PageTitleBar {
        title: "Yeni müqavilə"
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

    // The form shows whether or not its choices loaded.
    PagePhases {
        anchors.fill: parent
        loadState: form
        failedShown: false
        contentShown: !loadingShown

        Flickable {
            id: scroller
            objectName: "createBody"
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
                spacing: 16

                // 1. The customer, with the warning about open contracts.
                FormField {
                    id: customerField
                    objectName: "customerField"
                    Layout.fillWidth: true
                    label: "Müştəri"
                    hint: "Ad və ya FİN yazın..."
                    icon: "search"
                    text: form.customerText
                    caption: customerOptions.note
                    invalid: customerOptions.note !== "" || form.refusals["customerField"] !== undefined
                    onEdited: (t) => form.customerText = t

                    CustomerOptionsPopup {
                        id: customerOptions
                        objectName: "customerOptions"
                        y: customerField.height - customerField.spacing
                        width: Math.min(500, customerField.width)
                        options: form.customerOptions
                        input: customerField.input
                        chosen: form.customerChosen
                        active: customerField.focused
                        onPicked: (row) => form.chooseCustomer(row)
                    }
                }

                Rectangle {
                    objectName: "openContractsWarning"
                    visible: form.hasOpenContracts
                    Layout.fillWidth: true
                    implicitHeight: warning.implicitHeight + 24
                    radius: 12
                    color: App.tint(App.dangerRed, 0.07)
                    border.width: 1
                    border.color: App.tint(App.dangerRed, 0.30)
                    RowLayout {
                        id: warning
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "warning"
                            size: 22
                            color: App.dangerRed
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "openContractsTitle"
                                Layout.fillWidth: true
                                text: form.openContractsTitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.label
                                font.weight: Font.Bold
                                color: App.dangerRed
                            }
                            Repeater {
                                model: form.openContractLines
                                delegate: Label {
                                    required property string modelData
                                    objectName: "openContractLine"
                                    Layout.fillWidth: true
                                    text: modelData
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.caption
                                    color: App.subtextColor
                                }
                            }
                        }
                    }
                }

                // 2. The branch, for a user who works across branches.
                FormCombo {
                    objectName: "branchField"
                    visible: form.branchChoice
                    Layout.fillWidth: true
                    label: "Filial"
                    model: form.branchOptions
                    currentIndex: form.branchIndex
                    onActivated: (i) => form.chooseBranch(i)
                }

                // 3. The customer's photograph.
                AppCard {
                    objectName: "customerPhotoCard"
                    Layout.fillWidth: true
                    padding: 12
                    ColumnLayout {
                        spacing: 8
                        RowLayout {
                            spacing: 8
                            AppIcon {
                                name: "contact_page"
                                size: 20
                                color: App.brandAmber
                            }
                            Label {
                                text: "Müştəri şəkli"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Müştərinin razılığı ilə veb-kamera vasitəsilə çəkin — müqavilədə görünəcək."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                        AttachmentsField {
                            objectName: "contractPhotos"
                            Layout.fillWidth: true
                            entityType: "contract"
                            controller: form.contractPhotos
                            title: "Şəkil (veb-kamera / fayl)"
                            maxCount: 2
                            compact: true
                            markFirstAsProfile: false
                        }
                    }
                }

                // 4. The loan terms.
                ContractTermsBlock {
                    objectName: "termsBlock"
                    Layout.fillWidth: true
                    terms: form.terms
                    refusals: form.refusals
                }

                // 5. The appraiser and the act number.
                GridLayout {
                    Layout.fillWidth: true
                    columns: body.width >= 520 ? 2 : 1
                    columnSpacing: 10
                    rowSpacing: 12
                    AppraiserPicker {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        choice: form.appraisers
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

                // 6. The two dates.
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

                // 7. The live calculation.
                LivePreviewCard {
                    objectName: "livePreview"
                    Layout.fillWidth: true
                    preview: form.preview
                }

                // 8. The pledges' header.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 10
                        color: App.amberTint
                        AppIcon {
                            anchors.centerIn: parent
                            name: "diamond"
                            size: 20
                            color: App.brandAmber
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Girovlar"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.title
                        font.weight: Font.ExtraBold
                        color: App.textColor
                    }
                    Button {
                        objectName: "addPledgeButton"
                        text: "Əlavə et"
                        flat: true
                        Material.foreground: App.brandAmber
                        onClicked: form.pledges.append()
                        contentItem: Row {
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "add"
                                size: 20
                                color: App.brandAmber
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Əlavə et"
                                font.weight: Font.DemiBold
                                color: App.brandAmber
                            }
                        }
                    }
                }

                // 9. One card per pledge, in order.
                Repeater {
                    objectName: "pledgeCards"
                    model: form.pledges
                    delegate: PledgeCard {
                        required property PledgeForm pledge
                        required property int index
                        objectName: "pledgeCard"
                        form: pledge
                        Layout.fillWidth: true
                        forms: page.pledgeForms
                        position: index
                    }
                }

                // 10. "Yarat".
                Button {
                    objectName: "createButton"
                    text: "Yarat"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    enabled: !form.saving
                    Material.background: App.brandAmber
                    Material.foreground: App.onFilled
                    Material.elevation: 0
                    onClicked: form.save()
                    contentItem: Item {
                        Label {
                            anchors.centerIn: parent
                            visible: !form.saving
                            text: "Yarat"
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.DemiBold
                            color: App.onFilled
                        }
                        BusyIndicator {
                            objectName: "createSpinner"
                            anchors.centerIn: parent
                            visible: form.saving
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
}
