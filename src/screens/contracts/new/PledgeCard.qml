import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Varnel

// One pledge of the new-contract form (PledgeForm): its category and the
// fields of that category on the left, its photographs on the right (under
// the fields on a narrow card).
AppCard {
    id: card
    property PledgeForm form
    property PledgeForms forms
    property int position
    readonly property bool sideBySide: width >= 560

    padding: 16

    GridLayout {
        columns: card.sideBySide ? 3 : 1
        columnSpacing: 14
        rowSpacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                FormCombo {
                    objectName: "pledgeCategory"
                    Layout.fillWidth: true
                    label: "Kateqoriya"
                    model: card.forms.categoryOptions
                    currentIndex: card.form.categoryIndex
                    onActivated: (i) => card.form.chooseCategory(i)
                }
                ToolButton {
                    objectName: "removePledgeButton"
                    Accessible.name: ToolTip.text
                    visible: card.forms.count > 1
                    implicitWidth: 44
                    implicitHeight: 44
                    ToolTip.visible: hovered
                    ToolTip.text: "Girovu sil"
                    onClicked: card.forms.remove(card.position)
                    contentItem: AppIcon {
                        name: "delete"
                        size: 22
                        color: App.dark ? App.errorRed : App.dangerRed
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: App.scheme.outlineVariant
            }

            // Gold.
            ColumnLayout {
                objectName: "goldFields"
                visible: card.form.gold
                Layout.fillWidth: true
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FormCombo {
                        objectName: "pledgeType"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Növ"
                        model: card.forms.typeOptions
                        currentIndex: card.form.typeIndex
                        onActivated: (i) => card.form.chooseType(i)
                    }
                    FormCombo {
                        objectName: "pledgeKarat"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Əyar"
                        model: card.forms.karatOptions
                        currentIndex: card.form.karatIndex
                        onActivated: (i) => card.form.chooseKarat(i)
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: width >= 420 ? 4 : 2
                    columnSpacing: 8
                    rowSpacing: 8
                    FormField {
                        objectName: "pledgePrice"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        label: "Qiymət/q"
                        numeric: true
                        text: card.form.pricePerGram
                        onEdited: (t) => card.form.pricePerGram = t
                    }
                    FormField {
                        objectName: "pledgeWeight"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        label: "Çəki q"
                        numeric: true
                        text: card.form.totalWeight
                        onEdited: (t) => card.form.totalWeight = t
                    }
                    FormField {
                        objectName: "pledgeStones"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        label: "Daş q"
                        numeric: true
                        text: card.form.stoneWeight
                        onEdited: (t) => card.form.stoneWeight = t
                    }
                    FormField {
                        objectName: "pledgeQuantity"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        label: "Say"
                        numeric: true
                        text: card.form.quantity
                        onEdited: (t) => card.form.quantity = t
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FormCombo {
                        objectName: "pledgeCurrency"
                        Layout.preferredWidth: 92
                        label: "Val."
                        model: card.forms.currencyOptions
                        currentIndex: card.form.currencyIndex
                        onActivated: (i) => card.form.chooseCurrency(i)
                    }
                    FormCombo {
                        objectName: "pledgeCondition"
                        Layout.fillWidth: true
                        label: "Vəziyyəti"
                        model: card.forms.conditionOptions
                        currentIndex: card.form.conditionIndex
                        mutedIndex: 0
                        onActivated: (i) => card.form.chooseCondition(i)
                    }
                    CheckBox {
                        objectName: "pledgeBrilliant"
                        text: "Brilyant"
                        checked: card.form.hasBrilliant
                        onToggled: card.form.hasBrilliant = checked
                        Material.accent: App.brandAmber
                    }
                }

                FormField {
                    objectName: "pledgeBrilliantQuality"
                    visible: card.form.hasBrilliant
                    Layout.fillWidth: true
                    label: "Brilliantın keyfiyyəti"
                    text: card.form.brilliantQuality
                    onEdited: (t) => card.form.brilliantQuality = t
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: valueRow.implicitHeight + 16
                    radius: 10
                    color: App.tint(App.brandAmber, App.dark ? 0.14 : 0.10)
                    RowLayout {
                        id: valueRow
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 6
                        Label {
                            objectName: "pledgeValue"
                            Layout.fillWidth: true
                            text: "Likvid dəyər: " + card.form.valueText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Type.label
                            font.weight: Font.Bold
                            color: App.textColor
                        }
                        AppIcon {
                            visible: card.form.autoPrice
                            name: "bolt"
                            size: 16
                            color: App.brandAmber
                        }
                        Label {
                            objectName: "pledgeAutoPrice"
                            visible: card.form.autoPrice
                            text: "avto qiymət"
                            textFormat: Text.PlainText
                            font.pixelSize: Type.caption
                            color: App.brandAmber
                        }
                    }
                }
            }

            // Vehicles, property and other goods.
            ColumnLayout {
                objectName: "otherFields"
                visible: !card.form.gold
                Layout.fillWidth: true
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FormField {
                        objectName: "pledgeMarketValue"
                        Layout.fillWidth: true
                        label: "Bazar dəyəri (₼) *"
                        numeric: true
                        text: card.form.marketValue
                        onEdited: (t) => card.form.marketValue = t
                    }
                    FormField {
                        objectName: "pledgeOtherQuantity"
                        Layout.fillWidth: false
                        Layout.preferredWidth: 80
                        label: "Say"
                        numeric: true
                        text: card.form.quantity
                        onEdited: (t) => card.form.quantity = t
                    }
                }

                FormCombo {
                    objectName: "pledgeOtherCondition"
                    Layout.fillWidth: true
                    label: "Girovun vəziyyəti"
                    model: card.forms.conditionOptions
                    currentIndex: card.form.conditionIndex
                    mutedIndex: 0
                    onActivated: (i) => card.form.chooseCondition(i)
                }

                Repeater {
                    model: card.form.attributeFields
                    delegate: FormField {
                        required property pledgeDetailField modelData
                        objectName: "pledgeAttribute-" + modelData.key
                        Layout.fillWidth: true
                        label: modelData.label
                        numeric: modelData.numeric
                        text: modelData.value
                        onEdited: (t) => card.form.setAttribute(modelData.key, t)
                    }
                }
            }
        }

        Rectangle {
            visible: card.sideBySide
            Layout.fillHeight: true
            implicitWidth: 1
            color: App.scheme.outlineVariant
        }

        AttachmentsField {
            objectName: "pledgePhotos"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: !card.sideBySide
            Layout.preferredWidth: card.sideBySide ? 190 : -1
            entityType: "pledge"
            controller: card.form.photos
            title: "Girov şəkilləri"
            maxCount: 20
            compact: true
            markFirstAsProfile: true
        }
    }
}
