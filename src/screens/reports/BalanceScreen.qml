pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// The balance of the business: deposits, credits, personal-account debts,
// the cash at hand and the balance the server computes from them.
Item {
    id: root
    objectName: "BalanceScreen"

    BalanceState {
        id: screenState
        objectName: "balanceState"
    }

    ColumnLayout {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: screenState.phase === LoadState.Empty
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 48; color: App.subtextColor }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Məlumat yüklənmədi"
            textFormat: Text.PlainText
            color: App.subtextColor
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Yenilə"
            Material.background: App.brandAmber
            Material.foreground: App.onFilled
            onClicked: screenState.reload()
        }
    }

    PagePhases {
        anchors.fill: parent
        loadState: screenState
        spinnerColor: App.brandAmber

        Flickable {
            id: list
            objectName: "balanceList"
            anchors.fill: parent
            anchors.margins: 16
            clip: true
            contentHeight: page.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: page
                width: list.width
                spacing: 14

                ReportHeading {
                    Layout.fillWidth: true
                    icon: "account_balance_wallet"
                    iconColor: App.brandAmber
                    title: "BALANS hesabatı"
                    subtitle: screenState.date
                    onRefresh: screenState.reload()
                }

                ReportCards {
                    Layout.fillWidth: true
                    cards: screenState.cards
                }

                Repeater {
                    model: screenState.sections
                    delegate: BalanceSection {
                        required property balanceSection modelData
                        required property int index
                        objectName: "section_" + index
                        Layout.fillWidth: true
                        section: modelData
                        flickable: list
                        open: screenState.open[index] === true
                        lineColor: App.reportLine
                        onToggled: screenState.toggle(index)
                    }
                }

                AppCard {
                    objectName: "cashCard"
                    Layout.fillWidth: true
                    padding: 14
                    radius: 18
                    RowLayout {
                        spacing: 12
                        Rectangle {
                            width: 38
                            height: 38
                            radius: 11
                            color: App.tint(screenState.sky, 0.12)
                            AppIcon { anchors.centerIn: parent; name: "account_balance"; size: 20; color: screenState.sky }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: "KASSA"
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                color: App.textColor
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Nağd qalıq"
                                textFormat: Text.PlainText
                                font.pixelSize: Type.tiny
                                color: App.subtextColor
                            }
                        }
                        Label {
                            objectName: "cashValue"
                            text: screenState.cash
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: screenState.sky
                        }
                    }
                }

                GradientPanel {
                    objectName: "balanceBanner"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    implicitHeight: bannerRow.implicitHeight + 40
                    radius: 22
                    from: screenState.bannerFrom
                    to: screenState.bannerTo
                    borderWidth: 1
                    borderColor: screenState.bannerShadow
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: 20
                        spacing: 14
                        Rectangle {
                            width: 42
                            height: 42
                            radius: 12
                            color: App.tint(App.onFilled, 0.12)
                            AppIcon {
                                objectName: "bannerIcon"
                                anchors.centerIn: parent
                                name: screenState.negative ? "warning" : "check_circle"
                                size: 22
                                color: App.onFilled
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                text: "BALANS"
                                textFormat: Text.PlainText
                                font.letterSpacing: 2
                                font.weight: Font.Bold
                                color: App.tint(App.onFilled, 0.6)
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Kreditlər − Depozitlər − Borclar + Kassa"
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Type.tiny
                                color: App.tint(App.onFilled, 0.38)
                            }
                        }
                        Label {
                            objectName: "balanceValue"
                            text: screenState.balance
                            textFormat: Text.PlainText
                            font.pixelSize: Type.figure
                            font.weight: Font.Black
                            color: App.onFilled
                        }
                    }
                }
            }
        }
    }
}
