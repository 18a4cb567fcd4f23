import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// Customers and contracts found with one text: the search field with the
// enabled services as its hint, then the customer hits above the contract
// hits; a hit opens the customer's card or the contract's page.
Page {
    id: page
    objectName: "GlobalSearchScreen"
    // The text typed where the search was started (may be empty).
    property string initialQuery: ""
    // Ends the page.
    signal closed()

    background: Rectangle { color: App.pageBackground }

    GlobalSearchState {
        id: finder
        objectName: "globalSearchState"
        initialQuery: page.initialQuery
        onOpenCustomer: (record) => Pages.push(customerPage, { customer: record })
        onOpenContract: (contractId) => Pages.push(contractPage, { contractId: contractId })
    }

    readonly property color paleAmber: Qt.rgba(App.brandAmber.r, App.brandAmber.g, App.brandAmber.b, 0.14)

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "‹"
                font.pixelSize: 22
                onClicked: page.closed()
            }
            Label {
                objectName: "pageTitle"
                text: "Axtarış"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            radius: 14
            color: App.cardColor
            border.width: 1
            border.color: field.activeFocus ? App.brandAmber : App.scheme.outlineVariant

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 4
                spacing: 8
                AppIcon {
                    name: "search"
                    size: 22
                    color: App.subtextColor
                }
                TextField {
                    id: field
                    objectName: "searchField"
                    Layout.fillWidth: true
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    placeholderText: finder.hintText
                    placeholderTextColor: App.subtextColor
                    color: App.textColor
                    selectByMouse: true
                    inputMethodHints: Qt.ImhNoPredictiveText
                    text: finder.query
                    onTextEdited: finder.query = text
                    onAccepted: finder.run()
                    Component.onCompleted: if (finder.focusField) forceActiveFocus()
                }
                ToolButton {
                    objectName: "runButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    onClicked: finder.run()
                    contentItem: AppIcon {
                        name: "arrow_forward"
                        size: 22
                        color: App.brandAmber
                    }
                }
            }
        }

        // The result area.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "idleText"
                anchors.centerIn: parent
                visible: !finder.started
                text: "Axtarış üçün söz daxil edin"
                textFormat: Text.PlainText
                color: App.subtextColor
            }

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: finder.started && finder.phase === LoadState.Loading
                running: visible
            }

            Label {
                objectName: "errorText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                visible: finder.started && finder.phase === LoadState.Failed
                text: finder.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: App.textColor
            }

            Label {
                objectName: "noHitsText"
                anchors.centerIn: parent
                visible: finder.started && finder.phase === LoadState.Empty
                text: "Nəticə tapılmadı"
                textFormat: Text.PlainText
                color: App.subtextColor
            }

            ListView {
                id: hits
                objectName: "hitList"
                anchors.fill: parent
                visible: finder.started && finder.phase === LoadState.Shown
                model: finder.rows
                spacing: 8
                clip: true
                cacheBuffer: 400
                ScrollBar.vertical: ScrollBar { }

                delegate: Loader {
                    id: line
                    required property int index
                    required property string kind
                    required property string title
                    required property string subtitle
                    required property string avatar
                    required property string hitCount
                    required property string status
                    required property string statusText
                    width: ListView.view.width
                    sourceComponent: kind === "header" ? sectionHeader : hitTile
                }
            }
        }
    }

    Component {
        id: sectionHeader
        RowLayout {
            id: head
            readonly property Item line: parent
            objectName: "sectionHeader"
            spacing: 8
            Item { Layout.preferredHeight: 36; Layout.preferredWidth: 4 }
            Label {
                objectName: "sectionTitle"
                text: head.line.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: App.textColor
            }
            Rectangle {
                implicitWidth: Math.max(26, countLabel.implicitWidth + 14)
                implicitHeight: 22
                radius: 8
                color: page.paleAmber
                Label {
                    id: countLabel
                    objectName: "sectionCount"
                    anchors.centerIn: parent
                    text: head.line.hitCount
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: App.deepAmber
                }
            }
            Item { Layout.fillWidth: true }
        }
    }

    Component {
        id: hitTile
        AppCard {
            id: tile
            readonly property Item line: parent
            objectName: line.kind === "customer" ? "customerHit" : "contractHit"
            padding: 0

            ItemDelegate {
                id: tileButton
                objectName: "hitButton"
                padding: 12
                leftPadding: 14
                onClicked: finder.open(tile.line.index)
                background: Rectangle {
                    radius: tile.radius
                    color: App.textColor
                    opacity: tileButton.down ? 0.10 : tileButton.hovered ? 0.04 : 0
                }
                contentItem: RowLayout {
                    spacing: 14
                    Rectangle {
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        radius: 22
                        color: page.paleAmber
                        Label {
                            objectName: "hitAvatar"
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, 40)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.line.avatar
                            textFormat: Text.PlainText
                            font.pixelSize: tile.line.kind === "customer" ? 18 : 11
                            font.weight: Font.Bold
                            color: App.brandAmber
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Label {
                            objectName: "hitTitle"
                            Layout.fillWidth: true
                            text: tile.line.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: App.textColor
                        }
                        Label {
                            objectName: "hitSubtitle"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: tile.line.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: App.subtextColor
                        }
                    }
                    AppIcon {
                        visible: tile.line.kind === "customer"
                        name: "chevron_right"
                        size: 22
                        color: App.subtextColor
                    }
                    StatusChip {
                        objectName: "hitStatus"
                        visible: tile.line.kind === "contract"
                        status: tile.line.status
                        label: tile.line.statusText
                        filled: true
                    }
                }
            }
        }
    }

    Component {
        id: customerPage
        CustomerDetailScreen {
            onClosed: Pages.pop()
        }
    }

    Component {
        id: contractPage
        ContractDetailScreen {
            onClosed: Pages.pop()
        }
    }
}
