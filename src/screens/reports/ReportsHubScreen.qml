pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// Until the reports hub proper: the report pages that exist so far, one at a
// time under a row of buttons; all are created, and load, at once.
Item {
    id: root
    objectName: "ReportsHubScreen"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            spacing: 8
            Repeater {
                model: ["Maliyyə", "Rorozuv"]
                delegate: Button {
                    id: entry
                    required property string modelData
                    required property int index
                    objectName: "hubEntry_" + index
                    text: modelData
                    flat: pages.currentIndex !== index
                    highlighted: pages.currentIndex === index
                    Material.accent: App.brandAmber
                    onClicked: pages.currentIndex = index
                }
            }
        }

        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            ReportsScreen { }
            RorozuvReportsScreen { }
        }
    }
}
