pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The changes the server refused during a replay, opened from the sync
// banner's "Bax" (RefusedChangesState::show, by runPopup): each named with
// its amount, its contract or customer, when it was made and the server's
// reason, until the user takes it off the list. Closing the dialog keeps them.
AppDialog {
    id: dialog
    objectName: "refusedChangesDialog"
    property PendingResult request

    RefusedChangesState { id: list; objectName: "refusedState" }

    maxWidth: 560
    sideMargin: 24
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 48)

    onClosed: if (request) request.finish()

    // A row is the only record of a change the server did not take (money a
    // customer handed over, say): taken off the list only once asked.
    // An id of -1 asks for all of them.
    function askRemove(id: double) {
        removeQuestion.rowId = id
        removeQuestion.title = list.removeTitle(id)
        removeQuestion.text = list.removeQuestion(id)
        removeQuestion.open()
    }

    ConfirmDialog {
        id: removeQuestion
        objectName: "refusedRemoveQuestion"
        // Over the list, on the overlay it stands on (a popup declared in a
        // popup finds no window of its own).
        parent: dialog.parent
        property double rowId: -1
        confirmText: "Çıxar"
        onConfirmed: {
            if (rowId < 0)
                list.dismissAll()
            else
                list.dismiss(rowId)
        }
    }

    // Everything taken off the list: nothing is left to show.
    readonly property bool empty: !list.loading && list.rows.length === 0
    onEmptyChanged: if (empty && visible) close()
    onOpened: if (empty) close()

    topPadding: 16

    header: RowLayout {
        spacing: 12
        Rectangle {
            Layout.leftMargin: 24
            Layout.topMargin: 24
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: App.tint(App.errorRed, 0.16)
            AppIcon {
                anchors.centerIn: parent
                name: "sync_problem"
                size: 22
                color: App.errorRed
            }
        }
        Label {
            objectName: "refusedTitle"
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.rightMargin: 24
            text: "Qəbul edilməyən əməliyyatlar"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.headline
            font.weight: Font.Bold
            color: App.textColor
        }
    }

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: body
    readonly property Item body: ColumnLayout {
        spacing: 12
        Label {
            objectName: "refusedHint"
            Layout.fillWidth: true
            text: "Server bu əməliyyatları qəbul etmədi: onlar qeydə alınmayıb və yenidən göndərilməyəcək. "
                  + "Lazım olanları yenidən edin."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Type.label
            color: App.subtextColor
        }
        ListView {
            id: rows
            objectName: "refusedList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            implicitHeight: contentHeight
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: list.rows
            ScrollBar.vertical: ScrollBar { policy: rows.contentHeight > rows.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: Rectangle {
                id: row
                objectName: "refusedRow"
                required property var modelData
                width: rows.width
                implicitHeight: rowBody.implicitHeight + 24
                radius: 12
                color: App.formFill
                border.width: 1
                border.color: App.formBorder

                RowLayout {
                    id: rowBody
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label {
                                objectName: "refusedRowTitle"
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Type.body
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Label {
                                objectName: "refusedRowAmount"
                                visible: text !== ""
                                text: row.modelData.amount
                                textFormat: Text.PlainText
                                font.pixelSize: Type.body
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                        }
                        Label {
                            objectName: "refusedRowSubject"
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: row.modelData.subject
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Type.label
                            color: App.textColor
                        }
                        Label {
                            objectName: "refusedRowTime"
                            visible: text !== ""
                            Layout.fillWidth: true
                            text: row.modelData.madeAt
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.subtextColor
                        }
                        Label {
                            objectName: "refusedRowReason"
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            text: "Səbəb: " + row.modelData.reason
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Type.label
                            color: App.errorRed
                        }
                    }
                    ToolButton {
                        objectName: "refusedRowDismiss"
                        Layout.alignment: Qt.AlignTop
                        ToolTip.visible: hovered
                        ToolTip.text: "Siyahıdan çıxar"
                        Accessible.name: ToolTip.text
                        contentItem: AppIcon {
                            name: "close"
                            size: 20
                            color: App.subtextColor
                        }
                        onClicked: dialog.askRemove(row.modelData.id)
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            spacing: 8
            Button {
                objectName: "refusedDismissAll"
                visible: list.rows.length > 1
                text: "Hamısını çıxar"
                flat: true
                onClicked: dialog.askRemove(-1)
            }
            Button {
                objectName: "refusedClose"
                DialogKeys.primary: true
                text: "Bağla"
                Material.background: App.brandAmber
                Material.foreground: App.onFilled
                onClicked: dialog.close()
            }
        }
    }
}
