pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The operating expenses of a period: the quick periods, the period's total,
// one card per expense with its delete button, and the add sheet behind the
// floating button.
Item {
    id: root
    objectName: "ExpensesScreen"

    ExpensesState {
        id: book
        objectName: "expensesState"
    }

    readonly property bool loading: book.phase === LoadState.Loading

    // The page shows once loaded, failed or not: it tells a failure its own way.
    PagePhases {
        anchors.fill: parent
        loadState: book
        failedShown: false
        contentShown: !loadingShown

        ColumnLayout {
            id: listHead
            // Above the list rather than its header, which this Qt cannot make
            // from a bound context; the period and its total stay in view.
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            Row {
                objectName: "quickPeriods"
                spacing: 8
                Repeater {
                    model: book.quickPeriods
                    delegate: AbstractButton {
                        id: chip
                        required property var modelData
                        objectName: "chip_" + modelData.value
                        text: chip.modelData.text
                        height: 36
                        leftPadding: 16
                        rightPadding: 16
                        onClicked: book.quick(modelData.value)
                        FocusRing { control: chip; radius: height / 2 + 3 }
                        contentItem: Label {
                            text: chip.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            verticalAlignment: Text.AlignVCenter
                            color: App.textColor
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: App.cardColor
                            border.width: 1
                            border.color: App.scheme.outlineVariant
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: App.textColor
                                opacity: chip.down ? 0.10 : chip.hovered ? 0.04 : 0
                            }
                        }
                    }
                }
            }

            AppCard {
                objectName: "totalCard"
                Layout.fillWidth: true

                RowLayout {
                    spacing: 14
                    Rectangle {
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        radius: 24
                        color: App.amberTint
                        AppIcon {
                            anchors.centerIn: parent
                            name: "account_balance_wallet"
                            size: 24
                            color: App.brandAmber
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            text: "Dövr üzrə xərclər"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            color: App.subtextColor
                        }
                        Label {
                            objectName: "totalText"
                            Layout.fillWidth: true
                            text: book.totalText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.figureLarge
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Label {
                            objectName: "rangeStartText"
                            Layout.alignment: Qt.AlignRight
                            text: book.rangeStart
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                        Label {
                            objectName: "rangeEndText"
                            Layout.alignment: Qt.AlignRight
                            text: book.rangeEnd
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                    }
                }
            }

            Item { Layout.preferredHeight: 0 }
        }

        ListView {
            id: list
            objectName: "expenseList"
            anchors.top: listHead.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            model: book.rows
            spacing: 8
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            bottomMargin: 96
            ScrollBar.vertical: ScrollBar { }

            delegate: AppCard {
                id: card
                required property var expenseId
                required property bool canDelete
                required property string title
                required property string detail
                required property string amountText
                required property string confirmText
                objectName: "expenseRow"
                // The scroll bar stands in the margin at the right, beside the cards.
                width: ListView.view.width - 16
                padding: 14

                RowLayout {
                    spacing: 10
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Label {
                            objectName: "expenseTitle"
                            Layout.fillWidth: true
                            text: card.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        Label {
                            objectName: "expenseDetail"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: card.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                    }
                    Label {
                        objectName: "expenseAmount"
                        text: card.amountText
                        textFormat: Text.PlainText
                        font.pixelSize: Type.bodyLarge
                        font.weight: Font.Bold
                        color: App.errorRed
                    }
                    ToolButton {
                        objectName: "expenseDelete"
                        Accessible.name: ToolTip.text
                        visible: card.canDelete
                        enabled: !book.busy
                        implicitWidth: 40
                        implicitHeight: 40
                        ToolTip.visible: hovered
                        ToolTip.text: "Sil"
                        onClicked: deleteDialog.ask(card.expenseId, card.confirmText)
                        contentItem: AppIcon {
                            name: "delete"
                            size: 22
                            color: App.subtextColor
                            opacity: parent.enabled ? 1 : 0.4
                        }
                    }
                }
            }
        }

        // Under the period's block when the list is empty (the room under the
        // last card, for the add button, is the list's bottom margin).
        Label {
            objectName: "noExpensesText"
            anchors.horizontalCenter: list.horizontalCenter
            anchors.top: list.top
            anchors.topMargin: 24
            visible: !root.loading && list.count === 0
            text: "Bu dövrdə xərc yoxdur"
            textFormat: Text.PlainText
            font.pixelSize: Type.body
            color: App.subtextColor
        }

        PullToRefresh {
            flickable: list
            anchors.fill: list
            onRefresh: book.reload()
        }
    }

    // "Yeni xərc": there also while a load runs.
    RoundButton {
        objectName: "newExpenseButton"
        text: "Yeni xərc"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        implicitHeight: 56
        leftPadding: 18
        rightPadding: 20
        radius: 16
        highlighted: true
        Material.background: App.brandAmber
        Material.foreground: App.onFilled
        Material.elevation: 6
        onClicked: (addSheet.createObject(root) as BottomSheet).open()
        contentItem: Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 22
                color: App.onFilled
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Yeni xərc"
                textFormat: Text.PlainText
                font.pixelSize: Type.bodyLarge
                font.weight: Font.DemiBold
                color: App.onFilled
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property var expenseId
        function ask(id, question) {
            expenseId = id
            text = question
            open()
        }
        title: "Xərci sil"
        confirmEnabled: !book.busy
        onConfirmed: book.remove(deleteDialog.expenseId)
    }


    // The add sheet: made anew for each opening, gone once closed.
    Component {
        id: addSheet
        BottomSheet {
            id: sheet
            objectName: "expenseSheet"
            onAboutToHide: form.dismissed()
            onClosed: sheet.destroy()

            ColumnLayout {
                spacing: 10

                ExpenseForm {
                    id: form
                    objectName: "expenseForm"
                    branches: book.branches
                    opener: book
                    onSaved: sheet.close()
                }

                DatePickerDialog {
                    id: datePicker
                    firstDate: form.firstDay
                    lastDate: form.lastDay
                    onPicked: (date) => form.date = date
                }

                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: "Yeni xərc"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.headline
                    font.weight: Font.Bold
                    color: App.textColor
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 24
                    spacing: 6

                    FieldLabel { text: "Kateqoriya" }
                    ComboBox {
                        objectName: "categoryField"
                        Layout.fillWidth: true
                        model: form.categories
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: form.categoryIndex
                        onActivated: (i) => form.categoryIndex = i
                    }

                    FieldLabel { text: "Məbləğ (₼)" }
                    TextField {
                        objectName: "amountField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        color: App.textColor
                        Material.accent: form.refusals["amountField"] !== undefined ? App.dangerRed : App.brandAmber
                        text: form.amount
                        onTextEdited: {
                            form.amount = text
                            form.clearRefusal(objectName)
                        }
                    }

                    RowLayout {
                        id: payeeRow
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.preferredWidth: (payeeRow.width - payeeRow.spacing) * 3 / 5
                            spacing: 6
                            FieldLabel { text: "Kimə (ixtiyari)" }
                            TextField {
                                objectName: "payeeField"
                                Layout.fillWidth: true
                                color: App.textColor
                                text: form.payee
                                onTextEdited: form.payee = text
                            }
                        }
                        ColumnLayout {
                            Layout.preferredWidth: (payeeRow.width - payeeRow.spacing) * 2 / 5
                            spacing: 6
                            FieldLabel { text: "Xərc kodu" }
                            TextField {
                                objectName: "codeField"
                                Layout.fillWidth: true
                                color: App.textColor
                                text: form.code
                                onTextEdited: form.code = text
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: form.showBranch
                        spacing: 6
                        FieldLabel { text: "Filial" }
                        ComboBox {
                            objectName: "branchField"
                            Layout.fillWidth: true
                            model: form.branches
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: form.branchIndex
                            onActivated: (i) => form.branchIndex = i
                        }
                    }

                    FieldLabel { text: "Qeyd (ixtiyari)" }
                    TextField {
                        objectName: "noteField"
                        Layout.fillWidth: true
                        color: App.textColor
                        text: form.note
                        onTextEdited: form.note = text
                    }

                    Button {
                        objectName: "dateButton"
                        text: form.dateText
                        flat: true
                        Layout.topMargin: 4
                        Material.foreground: App.brandAmber
                        onClicked: datePicker.openAt(form.date)
                        contentItem: Row {
                            spacing: 8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "calendar_today"
                                size: 18
                                color: App.brandAmber
                            }
                            Label {
                                objectName: "dateText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: form.dateText
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Medium
                                color: App.brandAmber
                            }
                        }
                    }

                    Button {
                        objectName: "addButton"
                        text: "Əlavə et"
                        DialogKeys.primary: true
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: 52
                        highlighted: true
                        enabled: !form.sending
                        Material.background: App.brandAmber
                        Material.foreground: App.onFilled
                        onClicked: form.submit()
                        contentItem: Item {
                            implicitHeight: 24
                            Label {
                                anchors.centerIn: parent
                                visible: !form.sending
                                text: "Əlavə et"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.bodyLarge
                                font.weight: Font.DemiBold
                                color: App.onFilled
                            }
                            BusyIndicator {
                                objectName: "addSpinner"
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                visible: form.sending
                                running: visible
                                Material.accent: App.onFilled
                            }
                        }
                    }
                }
            }
        }
    }
}
