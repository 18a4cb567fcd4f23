pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// One customer's deposit account: what the business owes the customer (the
// figures of the row that opened it), the customer's contracts and the
// account's movements in two tabs. "Əməliyyat" asks the deposits screen for
// the receipt form; the page follows a receipt saved there by itself.
Page {
    id: page
    objectName: "DepositCustomerDetail"
    property var customerId
    property string customerName
    property real balance
    property real interest
    signal closed()
    // "Əməliyyat": the opener shows the receipt form for this customer.
    signal txRequested()

    background: Rectangle { color: App.pageBackground }

    DepositCustomerDetailState {
        id: account
        objectName: "accountState"
        customerId: page.customerId
        balance: page.balance
        interest: page.interest
    }

    header: PageTitleBar {
        Material.foreground: App.onFilled
        background: Rectangle { color: App.darkInk }
        implicitHeight: 60
        rowSpacing: 8
        endMargin: 12
        title: page.customerName
        titleObjectName: "customerTitle"
        titleSize: Type.title
        subtitle: "Depozit hesabı"
        subtitleOpacity: 0.75
        onBack: page.closed()
        Button {
            objectName: "txButton"
            text: "Əməliyyat"
            Material.background: App.brandAmber
            Material.foreground: App.onFilled
            Material.elevation: 0
            onClicked: page.txRequested()
            contentItem: Row {
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "swap_horiz"
                    size: 18
                    color: App.onFilled
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Əməliyyat"
                    textFormat: Text.PlainText
                    font.pixelSize: Type.body
                    font.weight: Font.DemiBold
                    color: App.onFilled
                }
            }
        }
    }

    component Figure: ColumnLayout {
        id: fig
        property string caption
        property string amount
        property bool main: false
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: fig.caption
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            color: App.onFilled
            opacity: 0.7
        }
        Label {
            objectName: fig.objectName + "Value"
            text: fig.amount
            textFormat: Text.PlainText
            font.pixelSize: fig.main ? Type.headline : Type.bodyLarge
            font.weight: Font.Bold
            color: fig.main ? App.lightAmber : App.onFilled
        }
    }

    // A contract's status: its text in the status colour on a pale ground of it.
    component StatusPill: Rectangle {
        id: pill
        property string text
        property color tone
        implicitWidth: pillText.implicitWidth + 14
        implicitHeight: pillText.implicitHeight + 6
        radius: height / 2
        color: App.tint(tone, 0.14)
        Label {
            id: pillText
            objectName: "contractStatus"
            anchors.centerIn: parent
            text: pill.text
            textFormat: Text.PlainText
            font.pixelSize: Type.tiny
            font.weight: Font.Bold
            color: pill.tone
        }
    }

    // A small figure of a contract card with its icon.
    component IconText: Row {
        id: iconText
        property string iconName
        property string textName
        property string text
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: iconText.iconName
            size: 15
            color: App.subtextColor
        }
        Label {
            objectName: iconText.textName
            anchors.verticalCenter: parent.verticalCenter
            text: iconText.text
            textFormat: Text.PlainText
            font.pixelSize: Type.caption
            color: App.subtextColor
        }
    }

    component FigureDivider: Rectangle {
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: App.onFilled
        opacity: 0.18
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "figuresBand"
            Layout.fillWidth: true
            implicitHeight: figures.implicitHeight + 28
            color: App.darkInk
            RowLayout {
                id: figures
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 10
                anchors.bottomMargin: 18
                spacing: 16
                Figure {
                    objectName: "balanceFigure"
                    caption: "Balans"
                    amount: account.balanceText
                }
                FigureDivider { visible: account.hasInterest }
                Figure {
                    objectName: "interestFigure"
                    visible: account.hasInterest
                    caption: "Faiz borcu"
                    amount: account.interestText
                }
                FigureDivider { }
                Figure {
                    objectName: "totalFigure"
                    caption: "Cəmi borcumuz"
                    amount: account.totalText
                    main: true
                }
            }
        }

        TabBar {
            id: tabs
            objectName: "accountTabs"
            Layout.fillWidth: true
            // Lists that never loaded have no counts to show.
            visible: account.phase !== LoadState.Failed
            Material.accent: App.brandAmber
            TabButton {
                objectName: "contractsTab"
                text: account.contractsTab
                contentItem: Row {
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "description"
                        size: 18
                        color: tabs.currentIndex === 0 ? App.brandAmber : App.subtextColor
                    }
                    Label {
                        objectName: "contractsTabText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: account.contractsTab
                        textFormat: Text.PlainText
                        font.pixelSize: Type.body
                        color: tabs.currentIndex === 0 ? App.brandAmber : App.subtextColor
                    }
                }
            }
            TabButton {
                objectName: "movementsTab"
                text: account.movementsTab
                contentItem: Row {
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "receipt_long"
                        size: 18
                        color: tabs.currentIndex === 1 ? App.brandAmber : App.subtextColor
                    }
                    Label {
                        objectName: "movementsTabText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: account.movementsTab
                        textFormat: Text.PlainText
                        font.pixelSize: Type.body
                        color: tabs.currentIndex === 1 ? App.brandAmber : App.subtextColor
                    }
                }
            }
        }

        PagePhases {
            Layout.fillWidth: true
            Layout.fillHeight: true
            loadState: account
            contentShown: !loadingShown && !failedShown

            StackLayout {
                anchors.fill: parent
                currentIndex: tabs.currentIndex

                // The contracts.
                Item {
                    ColumnLayout {
                        objectName: "noContracts"
                        anchors.centerIn: parent
                        visible: account.contracts.length === 0
                        spacing: 8
                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "folder_open"
                            size: 48
                            color: App.subtextColor
                            opacity: 0.5
                        }
                        Label {
                            text: "Aktiv müqavilə yoxdur"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            color: App.subtextColor
                        }
                    }
                    ListView {
                        id: contractList
                        objectName: "contractList"
                        anchors.fill: parent
                        anchors.margins: 16
                        visible: account.contracts.length > 0
                        model: account.contracts
                        spacing: 10
                        clip: true
                        boundsBehavior: Flickable.DragOverBounds
                        ScrollBar.vertical: ScrollBar { }
                        delegate: AppCard {
                            id: contract
                            required property depositContractRow modelData
                            objectName: "contractCard"
                            width: ListView.view.width
                            padding: 0
                            ItemDelegate {
                                padding: 14
                                contentItem: ColumnLayout {
                                    spacing: 6
                                    RowLayout {
                                        spacing: 8
                                        Label {
                                            objectName: "contractNumber"
                                            text: contract.modelData.number
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.bodyLarge
                                            font.weight: Font.Bold
                                            color: App.textColor
                                        }
                                        StatusPill {
                                            text: contract.modelData.statusLabel
                                            tone: contract.modelData.statusColor
                                        }
                                        Item { Layout.fillWidth: true }
                                        Label {
                                            objectName: "contractCredit"
                                            text: contract.modelData.creditText
                                            textFormat: Text.PlainText
                                            font.pixelSize: Type.bodyLarge
                                            font.weight: Font.Bold
                                            color: App.textColor
                                        }
                                    }
                                    Flow {
                                        Layout.fillWidth: true
                                        spacing: 16
                                        IconText {
                                            iconName: "percent"
                                            textName: "contractRate"
                                            text: contract.modelData.rateText
                                        }
                                        IconText {
                                            iconName: "calendar_today"
                                            textName: "contractTerm"
                                            text: contract.modelData.termText
                                        }
                                        IconText {
                                            iconName: "payments"
                                            textName: "contractMonthly"
                                            text: contract.modelData.monthlyText
                                        }
                                    }
                                    Label {
                                        objectName: "contractDates"
                                        visible: text !== ""
                                        text: contract.modelData.datesText
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                }
                            }
                        }
                    }
                    PullToRefresh {
                        flickable: contractList
                        anchors.fill: contractList
                        onRefresh: account.reload()
                    }
                }

                // The movements.
                Item {
                    ColumnLayout {
                        objectName: "noMovements"
                        anchors.centerIn: parent
                        visible: account.movements.length === 0
                        spacing: 8
                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "receipt_long"
                            size: 48
                            color: App.subtextColor
                            opacity: 0.5
                        }
                        Label {
                            text: "Depozit hərəkəti yoxdur"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.body
                            color: App.subtextColor
                        }
                    }
                    ListView {
                        id: movementList
                        objectName: "movementList"
                        anchors.fill: parent
                        anchors.margins: 16
                        visible: account.movements.length > 0
                        model: account.movements
                        spacing: 10
                        clip: true
                        boundsBehavior: Flickable.DragOverBounds
                        ScrollBar.vertical: ScrollBar { }
                        delegate: AppCard {
                            id: movement
                            required property accountMovement modelData
                            readonly property color tone: modelData.incoming ? App.accountInGreen : App.accountOutRed
                            objectName: "movementCard"
                            width: ListView.view.width
                            padding: 14
                            RowLayout {
                                spacing: 12
                                Rectangle {
                                    Layout.preferredWidth: 38
                                    Layout.preferredHeight: 38
                                    radius: 10
                                    color: App.tint(movement.tone, 0.12)
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: movement.modelData.incoming ? "south_west" : "north_east"
                                        size: 20
                                        color: movement.tone
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "movementTitle"
                                        text: movement.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: Type.body
                                        font.weight: Font.Medium
                                        color: App.textColor
                                    }
                                    Label {
                                        objectName: "movementLine"
                                        Layout.fillWidth: true
                                        text: movement.modelData.line
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Type.caption
                                        color: App.subtextColor
                                    }
                                }
                                Label {
                                    objectName: "movementAmount"
                                    text: movement.modelData.amountText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.body
                                    font.weight: Font.Bold
                                    color: movement.tone
                                }
                            }
                        }
                    }
                    PullToRefresh {
                        flickable: movementList
                        anchors.fill: movementList
                        onRefresh: account.reload()
                    }
                }
            }
        }
    }
}
