import QtQuick
import QtQuick.Layouts
import Varnel

// A figure card of the finance panel: icon and explanation, the value
// large, the caption.
AppCard {
    id: figure
    property financeCard fig
    property string iconName
    property bool withInfo: true
    property bool wide: false
    property FinanceInfoDialog dialog
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    // As tall as the others of its row.
    Layout.fillHeight: true
    objectName: figure.fig.objectName
    padding: 16
    ColumnLayout {
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: App.tint(figure.fig.color, 0.12)
                AppIcon { anchors.centerIn: parent; name: figure.iconName; size: 20; color: figure.fig.color }
            }
            Item { Layout.fillWidth: true }
            FinanceInfoButton {
                visible: figure.withInfo
                info: figure.wide ? figure.fig.infoWide : figure.fig.infoNarrow
                dialog: figure.dialog
            }
        }
        FinanceBigValue {
            objectName: figure.objectName + "Value"
            text: figure.fig.value
            color: figure.fig.color
        }
        FinanceCaption { text: figure.fig.caption; wrapMode: Text.Wrap; maximumLineCount: 2 }
    }
}
