pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The blocks of the home page, top to bottom, in one scrolling list; pulling
// it down loads the page again.
Item {
    id: root
    required property DashboardState dash

Flickable {
    id: list
    objectName: "dashboardList"
    anchors.fill: parent
    readonly property DashboardState dash: root.dash
    // The window's width decides, as it decides the shell's side panel.
    readonly property bool wide: App.isWide(list.Window.width)
    readonly property real inner: width - 2 * 16

    contentWidth: width
    contentHeight: blocks.implicitHeight + 32
    boundsBehavior: Flickable.DragOverBounds
    clip: true
    ScrollBar.vertical: ScrollBar { }

    ColumnLayout {
        id: blocks
        x: 16
        y: 16
        width: list.inner
        spacing: 14

        // The search field.
        AppCard {
            Layout.fillWidth: true
            padding: 6
            radius: 16
            RowLayout {
                spacing: 8
                AppIcon {
                    Layout.leftMargin: 10
                    name: "search"
                    size: 22
                    color: App.subtextColor
                }
                TextField {
                    objectName: "searchField"
                    Layout.fillWidth: true
                    background: null
                    placeholderText: list.dash.searchHint
                    Accessible.name: placeholderText
                    placeholderTextColor: App.subtextColor
                    color: App.textColor
                    selectByMouse: true
                    text: list.dash.searchText
                    onTextEdited: list.dash.searchText = text
                    onAccepted: list.dash.search()
                }
                ToolButton {
                    objectName: "searchButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    onClicked: list.dash.search()
                    ToolTip.visible: hovered
                    ToolTip.text: "Axtar"
                    Accessible.name: ToolTip.text
                    contentItem: AppIcon {
                        name: "arrow_forward"
                        size: 22
                        color: App.brandAmber
                    }
                }
            }
        }

        // The four alert tiles.
        GridLayout {
            id: tiles
            readonly property int columns2: list.wide ? 4 : 2
            readonly property real tileWidth: (list.inner - 14 * (columns2 - 1)) / columns2
            // The least height a tile leaves its count.
            readonly property real countMinimum: 24
            Layout.fillWidth: true
            columns: columns2
            rowSpacing: 14
            columnSpacing: 14
            Repeater {
                model: list.dash.tiles
                delegate: AppCard {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "alertTile" + index
                    Layout.preferredWidth: tiles.tileWidth
                    // The width's share, or taller where that leaves the count
                    // too little room between the icon and the label.
                    Layout.preferredHeight: Math.max(tiles.tileWidth / (list.wide ? 1.9 : 1.1),
                                                     topPadding + bottomPadding + tileIcon.height + 4
                                                     + tiles.countMinimum + tileLabel.implicitHeight)
                    padding: 14
                    radius: 20
                    PlainButton {
                        text: tile.modelData.label
                        onClicked: list.dash.openTile(tile.index)
                        Rectangle {
                            id: tileIcon
                            objectName: "tileIcon"
                            width: 36
                            height: 36
                            radius: 10
                            color: tile.modelData.tint
                            AppIcon {
                                anchors.centerIn: parent
                                name: tile.modelData.icon
                                size: 20
                                color: tile.modelData.color
                            }
                        }
                        AppIcon {
                            anchors.right: parent.right
                            name: "chevron_right"
                            size: 20
                            color: App.subtextColor
                        }
                        Label {
                            id: tileLabel
                            objectName: "tileLabel"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            color: App.subtextColor
                            font.pixelSize: Type.caption
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        // Between the icon and the label, shrunk to fit both ways.
                        Label {
                            id: tileCount
                            objectName: "tileCount"
                            anchors.top: tileIcon.bottom
                            anchors.topMargin: 2
                            anchors.bottom: tileLabel.top
                            anchors.bottomMargin: 2
                            width: parent.width
                            text: tile.modelData.count
                            textFormat: Text.PlainText
                            color: tile.modelData.color
                            font.pixelSize: Type.displayLarge
                            font.weight: Font.Black
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 10
                            verticalAlignment: Text.AlignBottom
                        }
                    }
                }
            }
        }

        // Overdue and upcoming payments.
        AppCard {
            objectName: "dueCard"
            Layout.fillWidth: true
            visible: list.dash.hasReminders
            padding: 16
            ColumnLayout {
                spacing: 10
                RowLayout {
                    spacing: 10
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 10
                        color: list.dash.look.alertTint
                        AppIcon {
                            anchors.centerIn: parent
                            name: "notifications"
                            size: 20
                            color: list.dash.look.alert
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Gecikmiş & yaxınlaşan"
                        textFormat: Text.PlainText
                        color: App.textColor
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    DashboardLink {
                        objectName: "dueAllLink"
                        onClicked: list.dash.openOverdue()
                    }
                }
                Repeater {
                    model: list.dash.overdueRows
                    delegate: DashboardDueRow { objectName: "overdueRow" }
                }
                Rectangle {
                    objectName: "dueDivider"
                    Layout.fillWidth: true
                    height: 1
                    color: App.divider
                    visible: list.dash.overdueRows.length > 0 && list.dash.upcomingRows.length > 0
                }
                Label {
                    objectName: "upcomingCaption"
                    visible: list.dash.upcomingRows.length > 0
                    text: "Yaxınlaşan ödənişlər"
                    textFormat: Text.PlainText
                    color: list.dash.look.upcoming
                    font.weight: Font.Bold
                }
                Repeater {
                    model: list.dash.upcomingRows
                    delegate: DashboardDueRow { objectName: "upcomingRow" }
                }
            }
        }

        // The three key metrics, side by side on every width.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: list.dash.metrics
                delegate: DashboardMetricCard {
                    required property int index
                    objectName: "metricCard" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: (list.inner - 20) / 3
                    Layout.fillHeight: true
                    look: list.dash.look
                    coloured: index === 0
                    onTapped: list.dash.openMetric(index)
                }
            }
        }

        // The line chart beside the two donuts on a wide window.
        GridLayout {
            id: charts
            Layout.fillWidth: true
            columns: list.wide ? 2 : 1
            rowSpacing: 14
            columnSpacing: 14
            DashboardLineChart {
                objectName: "lineChartCard"
                Layout.preferredWidth: list.wide ? (list.inner - 14) * 3 / 5 : list.inner
                Layout.alignment: Qt.AlignTop
                Layout.fillHeight: list.wide
                dash: list.dash
            }
            ColumnLayout {
                Layout.preferredWidth: list.wide ? (list.inner - 14) * 2 / 5 : list.inner
                Layout.alignment: Qt.AlignTop
                spacing: 14
                DashboardDonutCard {
                    objectName: "statusDonutCard"
                    Layout.fillWidth: true
                    donut: list.dash.statusDonut
                    onTapped: list.dash.follow("statusDonut")
                }
                DashboardDonutCard {
                    objectName: "typeDonutCard"
                    Layout.fillWidth: true
                    donut: list.dash.typeDonut
                    onTapped: list.dash.follow("typeDonut")
                }
            }
        }

        // Recent contracts and gold prices.
        GridLayout {
            Layout.fillWidth: true
            columns: list.wide ? 2 : 1
            rowSpacing: 14
            columnSpacing: 14
            AppCard {
                objectName: "recentCard"
                Layout.preferredWidth: list.wide ? (list.inner - 14) * 3 / 5 : list.inner
                Layout.alignment: Qt.AlignTop
                padding: 16
                ColumnLayout {
                    spacing: 10
                    RowLayout {
                        Label {
                            Layout.fillWidth: true
                            text: "Son müqavilələr"
                            textFormat: Text.PlainText
                            color: App.textColor
                            font.pixelSize: Type.title
                            font.weight: Font.Bold
                        }
                        DashboardLink {
                            objectName: "recentAllLink"
                            onClicked: list.dash.follow("contracts")
                        }
                    }
                    Label {
                        objectName: "recentEmpty"
                        visible: list.dash.recent.length === 0
                        text: "Hələ müqavilə yoxdur"
                        textFormat: Text.PlainText
                        color: App.subtextColor
                    }
                    Repeater {
                        model: list.dash.recent
                        delegate: PlainButton {
                            id: recentRow
                            required property var modelData
                            objectName: "recentRow"
                            Layout.fillWidth: true
                            implicitHeight: 44
                            text: recentRow.modelData.title
                            onClicked: list.dash.follow("contracts")
                            RowLayout {
                                anchors.fill: parent
                                spacing: 10
                                AvatarDisc {
                                    color: list.dash.look.brandTint
                                    labelName: "recentAvatar"
                                    text: recentRow.modelData.avatar
                                    textColor: list.dash.look.brand
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "recentTitle"
                                        Layout.fillWidth: true
                                        text: recentRow.modelData.title
                                        textFormat: Text.PlainText
                                        color: App.textColor
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        objectName: "recentSubtitle"
                                        Layout.fillWidth: true
                                        text: recentRow.modelData.subtitle
                                        textFormat: Text.PlainText
                                        color: App.subtextColor
                                        font.pixelSize: Type.caption
                                        elide: Text.ElideRight
                                    }
                                }
                                // The paid share in a column of its own width,
                                // the same in every row.
                                ColumnLayout {
                                    Layout.preferredWidth: 120
                                    Layout.minimumWidth: 120
                                    Layout.maximumWidth: 120
                                    spacing: 4
                                    Label {
                                        objectName: "recentPercent"
                                        Layout.alignment: Qt.AlignRight
                                        text: recentRow.modelData.percent
                                        textFormat: Text.PlainText
                                        color: App.textColor
                                        font.pixelSize: Type.caption
                                        font.weight: Font.Bold
                                    }
                                    Rectangle {
                                        objectName: "recentTrack"
                                        Layout.fillWidth: true
                                        height: 6
                                        radius: 3
                                        color: list.dash.trackColor
                                        Rectangle {
                                            objectName: "recentBar"
                                            width: parent.width * recentRow.modelData.share
                                            height: parent.height
                                            radius: 3
                                            color: recentRow.modelData.color
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            AppCard {
                objectName: "goldCard"
                Layout.preferredWidth: list.wide ? (list.inner - 14) * 2 / 5 : list.inner
                Layout.alignment: Qt.AlignTop
                padding: 16
                PlainButton {
                    implicitHeight: goldColumn.implicitHeight
                    text: "Qızıl qiymətləri"
                    onClicked: list.dash.follow("gold")
                    ColumnLayout {
                        id: goldColumn
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            spacing: 10
                            Rectangle {
                                width: 34
                                height: 34
                                radius: 10
                                color: list.dash.look.goldTint
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: "diamond"
                                    size: 20
                                    color: list.dash.look.brand
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Qızıl qiymətləri"
                                textFormat: Text.PlainText
                                color: App.textColor
                                font.pixelSize: Type.title
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            AppIcon {
                                name: "arrow_forward_ios"
                                size: 16
                                color: App.subtextColor
                            }
                        }
                        Label {
                            objectName: "goldEmpty"
                            visible: list.dash.gold.length === 0
                            text: "Qiymət təyin edilməyib"
                            textFormat: Text.PlainText
                            color: App.subtextColor
                        }
                        Repeater {
                            model: list.dash.gold
                            delegate: RowLayout {
                                id: goldRow
                                required property var modelData
                                objectName: "goldRow"
                                Layout.fillWidth: true
                                Rectangle {
                                    implicitWidth: chip.implicitWidth + 16
                                    implicitHeight: chip.implicitHeight + 8
                                    radius: 8
                                    color: list.dash.chipColor
                                    Label {
                                        id: chip
                                        objectName: "goldLabel"
                                        anchors.centerIn: parent
                                        text: goldRow.modelData.label
                                        textFormat: Text.PlainText
                                        color: App.textColor
                                        font.pixelSize: Type.caption
                                        font.weight: Font.Bold
                                    }
                                }
                                Item { Layout.fillWidth: true }
                                Label {
                                    objectName: "goldPrice"
                                    text: goldRow.modelData.price
                                    textFormat: Text.PlainText
                                    color: App.textColor
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }

        // Recent actions of the audit log.
        AppCard {
            objectName: "actionsCard"
            Layout.fillWidth: true
            visible: list.dash.actions.length > 0
            padding: 16
            ColumnLayout {
                spacing: 10
                RowLayout {
                    spacing: 10
                    AppIcon {
                        name: "history"
                        size: 22
                        color: App.brandAmber
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Son əməliyyatlar"
                        textFormat: Text.PlainText
                        color: App.textColor
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                    }
                    DashboardLink {
                        objectName: "actionsAllLink"
                        onClicked: list.dash.follow("actions")
                    }
                }
                Repeater {
                    model: list.dash.actions
                    delegate: RowLayout {
                        id: actionRow
                        required property var modelData
                        objectName: "actionRow"
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            implicitWidth: Math.max(92, chipText.implicitWidth + 16)
                            implicitHeight: chipText.implicitHeight + 8
                            radius: 8
                            color: actionRow.modelData.chipFill
                            Label {
                                id: chipText
                                objectName: "actionChip"
                                anchors.centerIn: parent
                                text: actionRow.modelData.chip
                                textFormat: Text.PlainText
                                color: actionRow.modelData.chipText
                                font.pixelSize: Type.tiny
                                font.weight: Font.Bold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "actionTitle"
                                Layout.fillWidth: true
                                text: actionRow.modelData.title
                                textFormat: Text.PlainText
                                color: App.textColor
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "actionSubtitle"
                                Layout.fillWidth: true
                                text: actionRow.modelData.subtitle
                                textFormat: Text.PlainText
                                color: App.subtextColor
                                font.pixelSize: Type.tiny
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }

}

    // The indicator ends at once; the page shows its own while it loads.
    PullToRefresh {
        flickable: list
        anchors.fill: list
        refreshing: false
        onRefresh: root.dash.reload()
    }
}
