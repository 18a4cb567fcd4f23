pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The head of the reminder list: the server's two counters, the horizon menu
// and the text of an empty list, scrolling with the cards below.
Item {
    id: listHead
    readonly property ListView view: ListView.view as ListView
    // Handed over by the list as it makes its header.
    property RemindersState reminders: null
    readonly property int count: view?.count ?? 0
    width: view?.width ?? 0
    // The page's margin above, and the cards' spacing below.
    implicitHeight: 16 + column.implicitHeight + (count > 0 ? 12 : 0)
    visible: reminders !== null

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            // The server's two counts, not counted from the rows.
            Repeater {
                model: [
                    { key: "overdueCounter", label: "Gecikmiş", count: listHead.reminders.overdueCount, dot: App.errorRed },
                    { key: "dueSoonCounter", label: "Yaxınlaşan", count: listHead.reminders.dueSoonCount, dot: App.lightAmber }
                ]
                delegate: AppCard {
                    id: counter
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    padding: 16
                    ColumnLayout {
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Rectangle {
                                Layout.preferredWidth: 10
                                Layout.preferredHeight: 10
                                radius: 5
                                color: counter.modelData.dot
                            }
                            Label {
                                Layout.fillWidth: true
                                text: counter.modelData.label
                                elide: Text.ElideRight
                                font.pixelSize: Type.label
                                color: App.subtextColor
                            }
                        }
                        Label {
                            objectName: "count"
                            text: counter.modelData.count
                            textFormat: Text.PlainText
                            font.pixelSize: Type.display
                            font.weight: Font.Black
                            color: App.textColor
                        }
                    }
                }
            }
            Button {
                id: horizon
                objectName: "daysButton"
                Accessible.name: ToolTip.text
                flat: true
                ToolTip.visible: hovered
                ToolTip.text: "Gün aralığı"
                onClicked: daysMenu.open()
                contentItem: RowLayout {
                    spacing: 2
                    Label {
                        objectName: "daysText"
                        text: listHead.reminders.daysText
                        font.pixelSize: Type.body
                        font.weight: Font.DemiBold
                        color: App.textColor
                    }
                    AppIcon {
                        name: "arrow_drop_down"
                        size: 22
                        color: App.textColor
                    }
                }
                Menu {
                    id: daysMenu
                    objectName: "daysMenu"
                    y: horizon.height
                    margins: 8
                    Instantiator {
                        model: listHead.reminders.dayChoices
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "days_" + modelData.value
                            text: modelData.text
                            onTriggered: listHead.reminders.chooseDays(modelData.value)
                        }
                        onObjectAdded: (index, object) => daysMenu.insertItem(index, object as MenuItem)
                        onObjectRemoved: (index, object) => daysMenu.removeItem(object as MenuItem)
                    }
                }
            }
        }
        Label {
            objectName: "noRemindersText"
            Layout.fillWidth: true
            Layout.topMargin: 32
            visible: listHead.count === 0
            text: "Xatırlatma yoxdur — bütün ödənişlər qaydasındadır 👍"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: App.subtextColor
        }
    }
}
