import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The contract's changes that wait in the offline queue, one line each, and
// the question before another payment, full close, extension or auction
// while one of those waits: the page starts such an action through ask().
ColumnLayout {
    id: waiting
    objectName: "waitingList"
    property var contractId
    readonly property ContractWaitingState state: changes

    spacing: 6
    visible: changes.lines.length > 0

    ContractWaitingState {
        id: changes
        objectName: "contractWaitingState"
        contractId: waiting.contractId
    }

    // Runs `go` at once, or once the question is answered "Davam et".
    function ask(action: string, go) {
        const text = changes.question(action)
        if (text === "") {
            go()
            return
        }
        question.go = go
        question.text = text
        question.open()
    }

    Repeater {
        model: changes.lines
        Rectangle {
            id: line
            required property string modelData
            objectName: "waitingLine"
            Layout.fillWidth: true
            implicitHeight: lineRow.implicitHeight + 16
            radius: 12
            color: App.tint(App.brandAmber, 0.12)
            border.width: 1
            border.color: App.tint(App.brandAmber, 0.4)
            RowLayout {
                id: lineRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                AppIcon {
                    name: "schedule"
                    size: 18
                    color: App.brandAmber
                }
                Label {
                    objectName: "waitingLineText"
                    Layout.fillWidth: true
                    text: line.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Type.label
                    font.weight: Font.DemiBold
                    color: App.textColor
                }
            }
        }
    }

    ConfirmDialog {
        id: question
        objectName: "waitingQuestion"
        property var go: null
        title: changes.questionTitle()
        confirmText: "Davam et"
        confirmColor: App.brandAmber
        titleObjectName: "waitingQuestionTitle"
        textObjectName: "waitingQuestionText"
        cancelObjectName: "waitingCancel"
        confirmObjectName: "waitingGoOn"
        onConfirmed: {
            const next = go
            go = null
            if (next)
                next()
        }
    }
}
