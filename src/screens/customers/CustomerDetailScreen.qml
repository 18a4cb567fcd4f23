pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// One customer's card: identity and blacklist mark, active debt and the
// number of contracts, the contracts (each opens its page) and the images.
Page {
    id: page
    objectName: "CustomerDetailScreen"
    // The customer as the list or the search listed it.
    property pageRecord customer
    // Ends the page.
    signal closed()

    background: Rectangle { color: App.pageBackground }

    CustomerDetailState {
        id: card
        objectName: "customerDetailState"
        customer: page.customer
        onOpenEdit: (record) => Pages.push(editPage, { customer: record })
        onOpenContract: (contractId) => Pages.push(contractPage, { contractId: contractId })
    }

    header: PageTitleBar {
        title: card.title
        titleObjectName: "cardTitle"
        onBack: page.closed()
        ToolButton {
            objectName: "editAction"
            Accessible.name: ToolTip.text
            visible: card.canEdit
            enabled: !card.editBusy
            ToolTip.visible: hovered
            ToolTip.text: "Düzəliş"
            contentItem: AppIcon { name: "edit"; size: 22; color: App.appBarForeground; opacity: parent.enabled ? 1 : 0.4 }
            onClicked: card.edit()
        }
    }

    readonly property bool wide: App.isWide(width)

    component FigureTile: AppCard {
        id: tile
        property string caption
        property string value
        property color tone
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        padding: 16
        ColumnLayout {
            spacing: 4
            Label {
                text: tile.caption
                textFormat: Text.PlainText
                font.pixelSize: Type.caption
                color: App.subtextColor
            }
            Label {
                objectName: "tileValue"
                Layout.fillWidth: true
                text: tile.value
                textFormat: Text.PlainText
                font.pixelSize: Type.headlineLarge
                font.weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                color: tile.tone
            }
        }
    }

    // The card shows what it was opened with at once; its contracts show
    // their own load.
    PagePhases {
        anchors.fill: parent
        loadState: card
        loadingShown: false
        failedShown: false
        contentShown: true

        Flickable {
            id: scroller
            objectName: "cardBody"
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar { }

            // Wide: identity, figures and images beside the contracts; narrow:
            // one under the other, the images last.
            Item {
                id: body
                x: Math.max(16, (scroller.width - width) / 2)
                y: 16
                width: Math.min(scroller.width - 32, 1000)
                readonly property real columnWidth: page.wide ? (width - 16) / 2 : width
                readonly property real imagesHeight: images.visible ? images.implicitHeight + 12 : 0
                implicitHeight: (page.wide ? Math.max(left.implicitHeight + imagesHeight, right.implicitHeight)
                                           : left.implicitHeight + 12 + right.implicitHeight + imagesHeight) + 40

                // Identity and figures.
                ColumnLayout {
                    id: left
                    width: body.columnWidth
                    spacing: 12

                    AppCard {
                        objectName: "identityCard"
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 8
                            Repeater {
                                model: card.identityRows
                                RowLayout {
                                    id: identityRow
                                    required property customerIdentityRow modelData
                                    required property int index
                                    objectName: "identityRow_" + index
                                    spacing: 8
                                    Label {
                                        objectName: "rowLabel"
                                        Layout.preferredWidth: 92
                                        Layout.alignment: Qt.AlignTop
                                        text: identityRow.modelData.label
                                        textFormat: Text.PlainText
                                        color: App.subtextColor
                                    }
                                    Label {
                                        objectName: "rowValue"
                                        Layout.fillWidth: true
                                        text: identityRow.modelData.value
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.weight: Font.Medium
                                        color: App.textColor
                                    }
                                }
                            }
                            RowLayout {
                                objectName: "blacklistRow"
                                visible: card.blacklisted
                                spacing: 8
                                AppIcon { name: "block"; size: 20; color: App.errorRed; Layout.alignment: Qt.AlignTop }
                                Label {
                                    objectName: "blacklistText"
                                    Layout.fillWidth: true
                                    text: card.blacklistText
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.weight: Font.Bold
                                    color: App.errorRed
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        FigureTile {
                            objectName: "debtTile"
                            // The open contracts' debt with their late fees, as
                            // the contract page's "Cari borc (+cərimə)".
                            caption: "Aktiv borc (+cərimə)"
                            value: card.debtText
                            tone: App.errorRed
                        }
                        FigureTile {
                            objectName: "countTile"
                            caption: "Müqavilə"
                            value: card.contractCountText
                            tone: App.brandAmber
                        }
                    }
                }

                // The contracts.
                ColumnLayout {
                    id: right
                    x: page.wide ? body.columnWidth + 16 : 0
                    y: page.wide ? 0 : left.implicitHeight + 12
                    width: body.columnWidth
                    spacing: 8

                    Label {
                        objectName: "contractsHeading"
                        text: "Müqavilələr"
                        textFormat: Text.PlainText
                        font.pixelSize: Type.title
                        font.weight: Font.Bold
                        color: App.textColor
                        topPadding: page.wide ? 0 : 8
                    }

                    BusyIndicator {
                        objectName: "contractsLoading"
                        Layout.alignment: Qt.AlignHCenter
                        visible: card.phase === LoadState.Loading
                        running: visible
                    }

                    Label {
                        objectName: "noContractsText"
                        visible: card.phase !== LoadState.Loading && card.contracts.length === 0
                        text: "Hələ müqavilə yoxdur"
                        textFormat: Text.PlainText
                        color: App.subtextColor
                    }

                    Repeater {
                        objectName: "contractRows"
                        model: card.phase !== LoadState.Loading ? card.contracts : []
                        delegate: AppCard {
                            id: row
                            required property customerContractRow modelData
                            required property int index
                            objectName: "contractRow_" + index
                            Layout.fillWidth: true
                            padding: 0

                            ItemDelegate {
                                id: rowButton
                                objectName: "contractRowButton"
                                focusPolicy: Qt.StrongFocus
                                text: row.modelData.title
                                padding: 12
                                onClicked: card.openContractAt(row.index)
                                background: Rectangle {
                                    radius: row.radius
                                    color: App.textColor
                                    opacity: rowButton.down ? 0.10 : rowButton.hovered ? 0.04 : 0
                                }
                                contentItem: RowLayout {
                                    spacing: 12
                                    AvatarDisc {
                                        size: 44
                                        inset: 3
                                        color: App.amberTint
                                        labelName: "contractAvatar"
                                        text: row.modelData.avatar
                                        textColor: App.brandAmber
                                        pixelSize: Type.tiny
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 3
                                        Label {
                                            objectName: "contractTitle"
                                            Layout.fillWidth: true
                                            text: row.modelData.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Type.bodyLarge
                                            font.weight: Font.DemiBold
                                            color: App.textColor
                                        }
                                        Label {
                                            objectName: "contractSubtitle"
                                            Layout.fillWidth: true
                                            text: row.modelData.subtitle
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Type.label
                                            color: row.modelData.late ? App.errorRed : App.subtextColor
                                        }
                                    }
                                    StatusChip {
                                        objectName: "contractStatus"
                                        status: row.modelData.status
                                        label: row.modelData.statusText
                                        filled: true
                                    }
                                }
                            }
                        }
                    }
                }

                // The images.
                AppCard {
                    id: images
                    objectName: "imagesCard"
                    visible: card.entityId !== undefined
                    y: page.wide ? left.implicitHeight + 12 : left.implicitHeight + 12 + right.implicitHeight + 12
                    width: body.columnWidth
                    AttachmentsField {
                        objectName: "customerImages"
                        entityType: "customer"
                        entityId: card.entityId
                        title: "Profil şəkli və sənədlər"
                        maxCount: 6
                        compact: false
                        markFirstAsProfile: true
                    }
                }

            }
        }
    }

    Component {
        id: editPage
        CustomerCreateScreen {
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
