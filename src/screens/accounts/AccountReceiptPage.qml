pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The receipt form of a money account, as a full-window page: the
// direction, the date, the customer, the amount, the basis and the note.
// The deposit form saves and closes or saves and goes on; the personal one
// has one button that saves and closes.
Page {
    id: page
    // The form's state (a deposit or personal receipt).
    required property AccountReceiptState form
    property string heading
    // The personal account's look of the form.
    property bool personal: false
    // Ends the page; true after a save that closes it.
    signal closed(bool saved)

    background: Rectangle { color: App.pageBackground }

    Connections {
        target: page.form
        function onClosed(saved) { page.closed(saved) }
    }

    header: ToolBar {
        objectName: "receiptBar"
        Material.foreground: App.onFilled
        background: Rectangle { color: App.darkInk }
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 8
            ToolButton {
                objectName: "backButton"
                Accessible.name: "Geri"
                text: "‹"
                font.pixelSize: Type.headlineLarge
                onClicked: {
                    page.form.dismissed()
                    page.closed(false)
                }
            }
            Rectangle {
                implicitWidth: chip.implicitWidth + 14
                implicitHeight: chip.implicitHeight + 6
                radius: 6
                color: page.form.tone
                Label {
                    id: chip
                    objectName: "directionChip"
                    anchors.centerIn: parent
                    text: page.form.chipText
                    textFormat: Text.PlainText
                    font.pixelSize: Type.tiny
                    font.weight: Font.Bold
                    color: App.onFilled
                }
            }
            Label {
                objectName: "receiptTitle"
                Layout.fillWidth: true
                text: page.heading
                textFormat: Text.PlainText
                font.pixelSize: Type.titleLarge
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                color: App.onFilled
            }
            Rectangle {
                implicitWidth: dateChip.implicitWidth + 16
                implicitHeight: dateChip.implicitHeight + 8
                radius: height / 2
                color: App.tint(App.onFilled, 0.14)
                Label {
                    id: dateChip
                    objectName: "dateChip"
                    anchors.centerIn: parent
                    text: page.form.dateText
                    textFormat: Text.PlainText
                    font.pixelSize: Type.caption
                    color: App.onFilled
                }
            }
        }
    }

    // One of the two direction buttons.
    component DirectionButton: AbstractButton {
        id: choice
        property string value
        property string label
        property string iconName
        property color tone
        text: label
        readonly property bool chosen: page.form.direction === value
        readonly property color shade: chosen ? tone : App.subtextColor
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: page.personal ? 52 : 46
        onClicked: page.form.direction = value
        FocusRing { control: choice; radius: 15 }
        background: Rectangle {
            radius: 12
            color: choice.chosen ? App.tint(choice.tone, 0.12) : "transparent"
            border.width: choice.chosen ? 1.5 : (page.personal ? 0 : 1.5)
            border.color: choice.chosen ? choice.tone : "transparent"
            Behavior on color { ColorAnimation { duration: page.personal ? 200 : 180 } }
            Behavior on border.color { ColorAnimation { duration: page.personal ? 200 : 180 } }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: choice.iconName
                    size: page.personal ? 20 : 16
                    color: choice.shade
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.label
                    textFormat: Text.PlainText
                    font.pixelSize: page.personal ? Type.bodyLarge : Type.body
                    font.weight: page.personal && !choice.chosen ? Font.Normal : Font.Bold
                    color: choice.shade
                }
            }
        }
    }

    component InfoRow: RowLayout {
        id: info
        property string label
        default property alias value: end.data
        Layout.fillWidth: true
        Layout.minimumHeight: 36
        spacing: 12
        Label {
            text: info.label
            textFormat: Text.PlainText
            font.pixelSize: Type.body
            color: App.subtextColor
        }
        // The value at the row's end: the spacer comes before it.
        RowLayout {
            id: end
            Layout.fillWidth: true
            spacing: 6
            Item { Layout.fillWidth: true }
        }
    }

    component Caption: Label {
        textFormat: Text.PlainText
        font.pixelSize: Type.label
        font.weight: Font.Medium
        color: App.subtextColor
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.bottomMargin: buttons.height + 16
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            x: Math.max(16, (scroller.width - 640) / 2)
            y: 16
            width: Math.min(640, scroller.width - 32)
            spacing: 14

            AppCard {
                objectName: "directionCard"
                Layout.fillWidth: true
                padding: 8
                RowLayout {
                    spacing: 8
                    DirectionButton {
                        objectName: "directionIn"
                        value: "in"
                        label: "Qəbul"
                        iconName: "south_west"
                        tone: App.successGreen
                    }
                    DirectionButton {
                        objectName: "directionOut"
                        value: "out"
                        label: "Qaytarma"
                        iconName: "north_east"
                        tone: App.dangerRed
                    }
                }
            }

            AppCard {
                objectName: "infoCard"
                Layout.fillWidth: true
                padding: 16
                ColumnLayout {
                    spacing: 4
                    InfoRow {
                        label: "Tarix"
                        AbstractButton {
                            id: dateRow
                            objectName: "dateRow"
                            text: "Tarix"
                            implicitWidth: implicitContentWidth
                            implicitHeight: implicitContentHeight + 8
                            onClicked: picker.openAt(page.form.day)
                            FocusRing { control: dateRow; radius: 8 }
                            contentItem: Row {
                                spacing: 6
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "calendar_today"
                                    size: 16
                                    color: App.brandAmber
                                }
                                Label {
                                    objectName: "dateValue"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: page.form.dateText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.body
                                    font.weight: Font.Medium
                                    color: App.textColor
                                }
                            }
                        }
                    }
                    Divider { }
                    InfoRow {
                        label: "Valyuta"
                        Label {
                            objectName: "currencyValue"
                            text: "AZN"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            font.weight: Font.Medium
                            color: App.textColor
                        }
                    }
                    Divider { }
                    InfoRow {
                        label: "Müştəri"
                        Label {
                            objectName: "customerValue"
                            visible: !page.form.picking
                            Layout.maximumWidth: 360
                            horizontalAlignment: Text.AlignRight
                            text: page.form.customerText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.body
                            font.weight: Font.Medium
                            color: App.textColor
                        }
                        Label {
                            objectName: "customersLoading"
                            visible: page.form.picking && page.form.loadingCustomers
                            text: "Yüklənir..."
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            color: App.subtextColor
                        }
                        // Typing narrows the customers offered under the field.
                        TextField {
                            id: customerPicker
                            objectName: "customerPicker"
                            Accessible.name: "Müştəri"
                            visible: page.form.picking && !page.form.loadingCustomers
                            Layout.fillWidth: true
                            Layout.maximumWidth: 320
                            implicitHeight: 44
                            placeholderText: "Seçin..."
                            placeholderTextColor: App.subtextColor
                            color: App.textColor
                            selectByMouse: true
                            text: page.form.customerQuery
                            onTextEdited: page.form.customerQuery = text

                            CustomerOptionsPopup {
                                id: customerOptions
                                objectName: "customerOptions"
                                y: customerPicker.height
                                width: customerPicker.width
                                options: page.form.customerOptions
                                input: customerPicker
                                chosen: page.form.customerChosen
                                active: customerPicker.activeFocus && customerPicker.visible
                                onPicked: (row) => page.form.chooseCustomer(row)
                            }
                        }
                    }
                    Label {
                        objectName: "customerNote"
                        visible: text !== ""
                        Layout.alignment: Qt.AlignRight
                        text: customerOptions.note
                        textFormat: Text.PlainText
                        font.pixelSize: Type.caption
                        color: App.dangerRed
                    }
                    Divider { }
                    InfoRow {
                        objectName: "balanceRow"
                        label: page.form.balanceLabel
                        Label {
                            objectName: "shownBalance"
                            text: page.form.shownBalanceText
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            font.weight: Font.Bold
                            color: page.form.balancePositive ? App.textColor : App.subtextColor
                        }
                    }
                }
            }

            AppCard {
                objectName: "amountCard"
                Layout.fillWidth: true
                padding: 16
                ColumnLayout {
                    spacing: 8
                    Caption { text: "Məbləğ" }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 60
                        radius: 12
                        color: App.fieldFill
                        border.width: page.personal ? 0 : (amount.activeFocus ? 2 : 1)
                        border.color: amount.activeFocus ? page.form.tone : App.fieldBorder
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            spacing: 4
                            Label {
                                visible: page.personal
                                text: "₼  "
                                textFormat: Text.PlainText
                                font.pixelSize: Type.figureLarge
                                font.weight: Font.Bold
                                color: App.subtextColor
                            }
                            TextField {
                                id: amount
                                objectName: "amountField"
                                Accessible.name: "Məbləğ"
                                Layout.fillWidth: true
                                background: null
                                topPadding: 0
                                bottomPadding: 0
                                leftPadding: 0
                                rightPadding: 0
                                focus: true
                                font.pixelSize: Type.figureLarge
                                font.weight: Font.Bold
                                // Refused by the check: in red until it is edited.
                                color: page.form.refusals["amountField"] !== undefined ? App.dangerRed : App.textColor
                                placeholderText: "0,00"
                                placeholderTextColor: App.subtextColor
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                selectByMouse: true
                                text: page.form.amount
                                onTextEdited: {
                                    page.form.amount = text
                                    page.form.clearRefusal(objectName)
                                }
                                Component.onCompleted: forceActiveFocus()
                            }
                            Label {
                                visible: !page.personal
                                text: "₼"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.figureLarge
                                font.weight: Font.Bold
                                color: App.subtextColor
                            }
                        }
                    }
                }
            }

            AppCard {
                objectName: "textCard"
                Layout.fillWidth: true
                padding: 16
                ColumnLayout {
                    spacing: 8
                    Caption {
                        visible: !page.personal
                        text: "Əsas"
                    }
                    TextField {
                        objectName: "basisField"
                        Accessible.name: "Əsas"
                        visible: !page.personal
                        Layout.fillWidth: true
                        placeholderText: "Depozitə pul qəbulu"
                        placeholderTextColor: App.subtextColor
                        color: App.textColor
                        selectByMouse: true
                        text: page.form.basis
                        onTextEdited: page.form.basis = text
                    }
                    Caption {
                        visible: !page.personal
                        text: "Qeyd"
                    }
                    TextArea {
                        objectName: "noteField"
                        Accessible.name: "Qeyd"
                        visible: !page.personal
                        Layout.fillWidth: true
                        Layout.preferredHeight: 72
                        wrapMode: TextEdit.Wrap
                        placeholderText: "İxtiyari qeyd"
                        placeholderTextColor: App.subtextColor
                        color: App.textColor
                        selectByMouse: true
                        text: page.form.note
                        onTextChanged: if (text !== page.form.note) page.form.note = text
                    }
                    OutlinedTextField {
                        objectName: "personalBasisField"
                        visible: page.personal
                        Layout.fillWidth: true
                        label: "Əsas (ixtiyari)"
                        text: page.form.basis
                        onEdited: (typed) => page.form.basis = typed
                    }
                    OutlinedTextField {
                        objectName: "personalNoteField"
                        visible: page.personal
                        Layout.fillWidth: true
                        label: "Qeyd (ixtiyari)"
                        text: page.form.note
                        onEdited: (typed) => page.form.note = typed
                    }
                }
            }
        }
    }

    // The button bar at the foot.
    RowLayout {
        id: buttons
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(640, parent.width - 32)
        spacing: 12

        Button {
            objectName: "confirmButton"
            text: page.personal ? page.form.confirmText : "Təsdiq et"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.preferredHeight: page.personal ? 54 : 50
            enabled: !page.form.saving
            // Enter in the form's fields presses it.
            DialogKeys.primary: true
            Material.background: page.personal ? page.form.tone : App.solidButton
            Material.foreground: App.onFilled
            Material.elevation: 0
            onClicked: page.form.save(true)
            contentItem: Item {
                BusyIndicator {
                    objectName: "savingIndicator"
                    anchors.centerIn: parent
                    visible: page.form.saving
                    running: visible
                    implicitWidth: 24
                    implicitHeight: 24
                    Material.accent: App.onFilled
                }
                Row {
                    anchors.centerIn: parent
                    visible: !page.form.saving
                    spacing: 8
                    AppIcon {
                        visible: !page.personal
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 20
                        color: App.onFilled
                    }
                    Label {
                        objectName: "confirmLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.personal ? page.form.confirmText : "Təsdiq et"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.onFilled
                    }
                }
            }
        }

        Button {
            objectName: "continueButton"
            text: "Yazıb davam"
            visible: !page.personal
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.preferredHeight: 50
            enabled: !page.form.saving
            flat: true
            Material.foreground: App.brandAmber
            onClicked: page.form.save(false)
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: 1.5
                border.color: App.brandAmber
                opacity: parent.enabled ? 1 : 0.5
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "save"
                        size: 20
                        color: App.brandAmber
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Yazıb davam"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.DemiBold
                        color: App.brandAmber
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: picker
        firstDate: page.form.firstDay
        lastDate: page.form.lastDay
        onPicked: (date) => page.form.pickDate(date)
    }
}
