pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Varnel

// The period of a report: the preset buttons, then the from and to dates,
// each opening the date picker.
Item {
    id: card
    required property PeriodReportState report
    property bool pickingFrom: true

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    DatePickerDialog {
        id: picker
        firstDate: card.report.firstDate
        lastDate: card.report.lastDate
        onPicked: (date) => card.pickingFrom ? card.report.pickFrom(date) : card.report.pickTo(date)
    }

    AppCard {
        id: frame
        anchors.fill: parent
        padding: 12
        radius: 18

        Flow {
            spacing: 8
            Repeater {
                model: card.report.presets
                delegate: Button {
                    id: preset
                    required property reportPreset modelData
                    objectName: "preset_" + modelData.key
                    text: modelData.label
                    flat: true
                    Material.foreground: App.brandAmber
                    onClicked: card.report.quick(modelData.key)
                }
            }
            Item { width: 8; height: 1 }
            Repeater {
                model: [
                    { key: "from", text: card.report.fromText },
                    { key: "dash" },
                    { key: "to", text: card.report.toText }
                ]
                delegate: Item {
                    id: slot
                    required property var modelData
                    implicitWidth: slot.modelData.key === "dash" ? dash.implicitWidth : dateButton.implicitWidth
                    implicitHeight: dateButton.implicitHeight
                    width: implicitWidth
                    height: implicitHeight
                    Label {
                        id: dash
                        visible: slot.modelData.key === "dash"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "—"
                        textFormat: Text.PlainText
                        color: App.subtextColor
                    }
                    Button {
                        id: dateButton
                        text: slot.modelData.text
                        visible: slot.modelData.key !== "dash"
                        objectName: slot.modelData.key + "DateButton"
                        flat: true
                        Material.foreground: App.textColor
                        onClicked: {
                            card.pickingFrom = slot.modelData.key === "from"
                            picker.openAt(slot.modelData.text)
                        }
                        contentItem: Row {
                            spacing: 6
                            AppIcon {
                                name: "calendar_today"
                                size: 16
                                color: App.brandAmber
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Label {
                                objectName: "dateText"
                                text: slot.modelData.text || ""
                                textFormat: Text.PlainText
                                font.pixelSize: Type.label
                                color: App.textColor
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }
        }
    }
}
