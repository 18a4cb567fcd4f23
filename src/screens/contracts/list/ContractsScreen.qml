pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The list of all contracts: a search text and a status chip narrow the
// loaded rows; a row opens its contract, the green button a new one.
Item {
    id: root
    objectName: "ContractsScreen"

    ContractsState {
        id: screenState
        objectName: "contractsState"
        onOpenContract: (contractId) => {
            root.keepPlace(contractId)
            Pages.push(detailPage, { contractId: contractId })
        }
        onOpenCreate: Pages.push(createPage)
        // A contract was made: it heads the list, which shows it.
        onNewestInView: list.positionViewAtBeginning()
        // The list loaded again after a contract's page: back to where it was.
        onLoadingChanged: if (!loading && phase === LoadState.Shown && root.placeKept) root.returnToPlace()
    }

    // Where the list stood when a contract was opened: the scroll position,
    // and the opened row (the one under the pointer) with its height in the view.
    property bool placeKept: false
    property real placeY: 0
    property var placeContract
    property int placeRow: -1
    property real placeOffset: 0
    // Set by a row as it is tapped, before it asks for its contract.
    property int tappedRow: -1
    property real tappedOffset: 0

    function keepPlace(contractId) {
        placeKept = true
        placeY = list.contentY
        placeContract = contractId
        placeRow = tappedRow
        placeOffset = tappedOffset
    }

    // The same rows: the same scroll position. Other rows: the opened
    // contract at its old height in the view; the old position when it is
    // no longer listed.
    function returnToPlace() {
        if (!placeKept)
            return
        placeKept = false
        const row = screenState.rows.rowOf(placeContract)
        if (row < 0 || row === placeRow) {
            list.contentY = placeY
        } else {
            list.positionViewAtIndex(row, ListView.Beginning)
            list.contentY = list.contentY - placeOffset
        }
        list.returnToBounds()
    }

    PagePhases {
        anchors.fill: parent
        loadState: screenState
        emptyText: "Müqavilə yoxdur"
        emptyColor: App.textColor

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Button {
                objectName: "newContractButton"
                text: "Yeni müqavilə"
                visible: screenState.canCreate
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                Material.background: App.successGreen
                Material.foreground: App.onFilled
                Material.elevation: 0
                onClicked: screenState.newContract()
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon {
                            name: "add"
                            size: 20
                            color: App.onFilled
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: "Yeni müqavilə"
                            font.pixelSize: Type.bodyLarge
                            font.weight: Font.DemiBold
                            color: App.onFilled
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                radius: 14
                color: App.cardColor
                border.width: 1
                border.color: search.activeFocus ? App.brandAmber : App.controlBorder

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
                        id: search
                        objectName: "searchField"
                        Layout.fillWidth: true
                        background: null
                        topPadding: 0
                        bottomPadding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        placeholderText: "Müştəri adı və ya müqavilə nömrəsi..."
                        // Named by its hint: it has no label of its own.
                        Accessible.name: placeholderText
                        placeholderTextColor: App.subtextColor
                        color: App.textColor
                        text: screenState.search
                        onTextEdited: screenState.search = text
                    }
                    // Clearing leaves the focus in the field, so that what is typed
                    // next goes into it: a click does not take the focus (Tab still
                    // reaches the button), and the field has it afterwards.
                    ToolButton {
                        objectName: "clearSearchButton"
                        Accessible.name: "Təmizlə"
                        visible: screenState.search !== ""
                        implicitWidth: 40
                        implicitHeight: 40
                        focusPolicy: Qt.TabFocus
                        onClicked: {
                            screenState.clearSearch()
                            search.forceActiveFocus()
                        }
                        contentItem: AppIcon {
                            name: "close"
                            size: 20
                            color: App.subtextColor
                        }
                    }
                }
            }

            // The chips, with room round them inside the list's cut for the
            // focus ring, which lies outside a chip.
            ListView {
                id: chips
                objectName: "statusChips"
                // The ring lies 3 pixels outside a chip.
                readonly property real ringRoom: 4
                Layout.fillWidth: true
                Layout.preferredHeight: 36 + 2 * ringRoom
                Layout.topMargin: -ringRoom
                Layout.bottomMargin: -ringRoom
                Layout.leftMargin: -ringRoom
                Layout.rightMargin: -ringRoom
                leftMargin: ringRoom
                rightMargin: ringRoom
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screenState.chips
                delegate: AbstractButton {
                    id: chip
                    required property choice modelData
                    readonly property bool selected: modelData.value === screenState.statusFilter
                    objectName: "chip_" + (modelData.value === "" ? "all" : modelData.value)
                    text: chip.modelData.text
                    y: chips.ringRoom
                    height: chips.height - 2 * chips.ringRoom
                    leftPadding: 16
                    rightPadding: 16
                    checkable: false
                    checked: selected
                    onClicked: screenState.tapChip(modelData.value)
                    FocusRing { control: chip; radius: height / 2 + 3 }
                    contentItem: Label {
                        text: chip.modelData.text
                        font.pixelSize: Type.label
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                        verticalAlignment: Text.AlignVCenter
                        color: chip.selected ? App.onFilled : App.textColor
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.selected ? App.brandAmber : App.cardColor
                        border.width: chip.selected ? 0 : 1
                        border.color: App.controlBorder
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: list
                    objectName: "contractList"
                    anchors.fill: parent
                    model: screenState.rows
                    spacing: 8
                    clip: true
                    reuseItems: true
                    // Beside the rows, over none of their status chips.
                    ScrollBar.vertical: MarginScrollBar { view: list }
                    // The user moved on from the place kept.
                    onMovementStarted: root.placeKept = false
                    // The delegates of the rows that go serve the rows that come.
                    Connections {
                        target: screenState.rows
                        function onAllRowsRemoved() { list.forceLayout() }
                    }
                    delegate: AppCard {
                        id: card
                        required property int index
                        required property string title
                        required property string subtitle
                        required property string avatar
                        required property string statusText
                        required property string status
                        objectName: "contractRow"
                        width: ListView.view.width
                        padding: 0

                        ItemDelegate {
                            id: rowButton
                            objectName: "contractRowButton"
                            focusPolicy: Qt.StrongFocus
                            text: card.title
                            padding: 14
                            // Inside the card: the list cuts what lies beyond its sides.
                            FocusRing { control: rowButton; anchors.margins: 1; radius: card.radius - 1 }
                            onClicked: {
                                root.tappedRow = card.index
                                root.tappedOffset = card.y - list.contentY
                                screenState.open(card.index)
                            }
                            background: Rectangle {
                                radius: card.radius
                                color: App.textColor
                                opacity: rowButton.down ? 0.10 : rowButton.hovered ? 0.04 : 0
                            }
                            contentItem: RowLayout {
                                spacing: 14
                                AvatarDisc {
                                    size: 48
                                    inset: 3
                                    color: App.amberTint
                                    labelName: "contractAvatar"
                                    text: card.avatar
                                    textColor: App.brandAmber
                                    pixelSize: Type.tiny
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Label {
                                        objectName: "contractTitle"
                                        Layout.fillWidth: true
                                        text: card.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.bodyLarge
                                        font.weight: Font.DemiBold
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "contractSubtitle"
                                        Layout.fillWidth: true
                                        text: card.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Type.label
                                        color: App.subtextColor
                                    }
                                }
                                StatusChip {
                                    objectName: "contractStatus"
                                    status: card.status
                                    label: card.statusText
                                    filled: true
                                }
                            }
                        }
                    }
                }

                PullToRefresh {
                    flickable: list
                    anchors.fill: list
                    onRefresh: screenState.reload()
                }

                Label {
                    objectName: "noResultsText"
                    anchors.centerIn: parent
                    visible: screenState.rows.count === 0
                    text: "Nəticə tapılmadı"
                    textFormat: Text.PlainText
                    color: App.subtextColor
                }
            }
        }
    }

    // Full pages over the window; a change made there the list follows by
    // itself once it is shown again.
    Component {
        id: detailPage
        ContractDetailScreen {
            onClosed: {
                // Nothing changed there: no load comes to return the list to its place.
                if (!screenState.outdated())
                    root.placeKept = false
                Pages.pop()
            }
        }
    }

    Component {
        id: createPage
        ContractCreateScreen {
            onClosed: (saved) => {
                Pages.pop()
                screenState.createClosed(saved)
            }
        }
    }
}
