pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The customer list: the new-customer button, the search field (the server
// searches; a reload sends the text), and the rows; a row opens its card.
Item {
    id: root
    objectName: "CustomersScreen"

    CustomersState {
        id: customers
        objectName: "customersState"
        onOpenCustomer: (record) => Pages.push(detailPage, { customer: record })
        onOpenCreate: Pages.push(createPage)
    }


    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Button {
            objectName: "newCustomerButton"
            text: "Yeni müştəri"
            visible: customers.canCreate
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            Material.background: App.successGreen
            Material.foreground: App.onFilled
            Material.elevation: 0
            onClicked: customers.newCustomer()
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        name: "person_add"
                        size: 20
                        color: App.onFilled
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: "Yeni müştəri"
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
            border.color: search.activeFocus ? App.brandAmber : App.scheme.outlineVariant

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
                    placeholderText: "FİN / ad / telefon / müqavilə № / akt № ilə axtar"
                    // Named by its hint: it has no label of its own.
                    Accessible.name: placeholderText
                    placeholderTextColor: App.subtextColor
                    color: App.textColor
                    selectByMouse: true
                    text: customers.search
                    onTextEdited: customers.search = text
                    onAccepted: customers.reload()
                }
                ToolButton {
                    objectName: "searchButton"
                    Accessible.name: "Axtar"
                    implicitWidth: 40
                    implicitHeight: 40
                    onClicked: customers.reload()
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

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: customers.phase === LoadState.Loading
                running: visible
            }

            Label {
                objectName: "errorText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                visible: customers.phase === LoadState.Failed
                text: customers.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: App.textColor
            }

            Label {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: customers.phase === LoadState.Empty
                text: "Müştəri yoxdur"
                textFormat: Text.PlainText
                color: App.textColor
            }

            ListView {
                id: rows
                objectName: "customerList"
                anchors.fill: parent
                visible: customers.phase === LoadState.Shown
                model: customers.rows
                spacing: 8
                clip: true
                reuseItems: true
                cacheBuffer: 400
                ScrollBar.vertical: ScrollBar { }
                delegate: AppCard {
                    id: rowCard
                    required property int index
                    required property string title
                    required property string subtitle
                    required property string avatar
                    required property string contractCount
                    required property bool blacklisted
                    objectName: "customerRow"
                    width: ListView.view.width
                    padding: 0

                    ItemDelegate {
                        id: rowButton
                        objectName: "customerRowButton"
                        focusPolicy: Qt.StrongFocus
                        text: rowCard.title
                        padding: 12
                        // Inside the card: the list cuts what lies beyond its sides.
                        FocusRing { control: rowButton; anchors.margins: 1; radius: rowCard.radius - 1 }
                        leftPadding: 14
                        onClicked: customers.open(rowCard.index)
                        background: Rectangle {
                            radius: rowCard.radius
                            color: App.textColor
                            opacity: rowButton.down ? 0.10 : rowButton.hovered ? 0.04 : 0
                        }
                        contentItem: rowContent
                        readonly property Item rowContent: RowLayout {
                            spacing: 14
                            Rectangle {
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44
                                radius: 22
                                color: App.amberTint
                                Label {
                                    objectName: "customerAvatar"
                                    anchors.centerIn: parent
                                    text: rowCard.avatar
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.titleLarge
                                    font.weight: Font.Bold
                                    color: App.brandAmber
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Label {
                                    objectName: "customerTitle"
                                    Layout.fillWidth: true
                                    text: rowCard.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.bodyLarge
                                    font.weight: Font.DemiBold
                                    color: App.textColor
                                }
                                Label {
                                    objectName: "customerSubtitle"
                                    Layout.fillWidth: true
                                    visible: text !== ""
                                    text: rowCard.subtitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Type.label
                                    color: App.subtextColor
                                }
                            }
                            AppIcon {
                                objectName: "blacklistIcon"
                                visible: rowCard.blacklisted
                                name: "block"
                                size: 22
                                color: App.errorRed
                            }
                            Rectangle {
                                objectName: "contractCountChip"
                                visible: !rowCard.blacklisted && rowCard.contractCount !== ""
                                implicitWidth: Math.max(28, countText.implicitWidth + 16)
                                implicitHeight: 24
                                radius: 12
                                color: App.amberTint
                                Label {
                                    id: countText
                                    objectName: "contractCountText"
                                    anchors.centerIn: parent
                                    text: rowCard.contractCount
                                    textFormat: Text.PlainText
                                    font.pixelSize: Type.caption
                                    font.weight: Font.Bold
                                    color: App.brandAmber
                                }
                            }
                        }
                    }
                }
            }

            // The pull ends as soon as the reload starts; the result area then
            // shows the load.
            PullToRefresh {
                flickable: rows
                anchors.fill: rows
                onRefresh: customers.reload()
            }
        }
    }

    Component {
        id: detailPage
        CustomerDetailScreen {
            onClosed: Pages.pop()
        }
    }

    Component {
        id: createPage
        CustomerCreateScreen {
            onClosed: Pages.pop()
        }
    }
}
