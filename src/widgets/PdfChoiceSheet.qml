pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The choice of printOrDownloadPdf (print_helper.h): view, print or save a
// document. Opened by runPopup; answers through `request` once closed with
// "view", "print" or "download", or null when dismissed.
BottomSheet {
    id: sheet
    objectName: "pdfChoiceSheet"
    property PendingResult request
    property var choice: null

    onClosed: if (request) request.finish(choice)

    ColumnLayout {
        spacing: 0

        Label {
            objectName: "pdfChoiceTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 4
            Layout.bottomMargin: 8
            text: sheet.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Type.titleLarge
            font.weight: Font.Bold
            color: App.textColor
        }

        Repeater {
            model: [
                { key: "view", icon: "visibility", label: "Bax", hint: "PDF sənədinə bax" },
                { key: "print", icon: "print", label: "Çap et", hint: "Sistem çap dialoqunu aç" },
                { key: "download", icon: "download", label: "PDF olaraq yüklə", hint: "Faylı kompüterə yadda saxla" }
            ]
            delegate: ItemDelegate {
                id: choiceRow
                required property var modelData
                objectName: "pdfChoice-" + modelData.key
                text: choiceRow.modelData.label
                // A choice is a Tab stop, and Return takes it (a list's
                // rows are none by default).
                focusPolicy: Qt.StrongFocus
                Layout.fillWidth: true
                leftPadding: 24
                rightPadding: 24
                topPadding: 12
                bottomPadding: 12
                onClicked: {
                    sheet.choice = choiceRow.modelData.key
                    sheet.close()
                }
                contentItem: RowLayout {
                    spacing: 18
                    AppIcon {
                        name: choiceRow.modelData.icon
                        color: App.brandAmber
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: choiceRow.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.DemiBold
                            color: App.textColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: choiceRow.modelData.hint
                            textFormat: Text.PlainText
                            font.pixelSize: Type.label
                            color: App.subtextColor
                        }
                    }
                }
            }
        }

        Item { Layout.preferredHeight: 16 }
    }
}
