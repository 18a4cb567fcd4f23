pragma ComponentBehavior: Bound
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


    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                Accessible.name: "Geri"
                text: "‹"
                font.pixelSize: Type.headlineLarge
                onClicked: page.closed()
            }
            Label {
                objectName: "pageTitle"
                text: "Axtarış"
                textFormat: Text.PlainText
                font.pixelSize: Type.titleLarge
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
                    // Named by its hint: it has no label of its own.
                    Accessible.name: placeholderText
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
                    Accessible.name: "Axtar"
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
                    // Files of their own rather than inline components, which a
                    // Loader cannot make from a bound context in this Qt.
                    Component.onCompleted: {
                        if (kind === "header")
                            setSource("SearchSectionHeader.qml", { title: title, hitCount: hitCount })
                        else
                            setSource("SearchHitTile.qml", { kind: kind, title: title, subtitle: subtitle,
                                          avatar: avatar, status: status, statusText: statusText })
                    }
                    Connections {
                        target: line.item
                        ignoreUnknownSignals: true
                        function onOpened() { finder.open(line.index) }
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
