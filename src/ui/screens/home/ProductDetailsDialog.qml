import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Choose the variants and the quantity of a product with attributes (or of
// an edited cart line) and add it to the cart.
RoutePopup {
    id: root

    property var productId: 0
    property var lineId: 0

    objectName: "productDetailsDialog"
    width: 600
    padding: 20
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 12
    }

    ProductDetailsController {
        id: details
        productId: root.productId
        lineId: root.lineId
        products: ProductProvider
        selling: SellingState
        cart: CartProvider
        navigator: Navigator
    }

    // After construction, not inside it.
    Timer {
        interval: 0
        running: true
        onTriggered: details.open()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        RoundButton {
            objectName: "closeDetailsButton"
            Layout.alignment: Qt.AlignRight
            width: 36
            height: 36
            flat: true
            Accessible.name: "Close"
            onClicked: Navigator.pop()
            contentItem: PathIcon { path: Icons.close; color: ColorResources.textColor }
        }

        CustomCircularIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: details.restoring
        }

        FormScrollView {
            id: attributeArea
            objectName: "attributeArea"
            visible: !details.restoring
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(blocks.implicitHeight, root.parent ? root.parent.height - 260 : 500)

            ColumnLayout {
                id: blocks
                width: attributeArea.availableWidth
                spacing: 16

                Repeater {
                    model: details.attributes

                    delegate: ColumnLayout {
                        id: block

                        required property var modelData
                        required property int index

                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            objectName: "attributeTitle"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: block.modelData.name + " :"
                            color: ColorResources.textColor
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Repeater {
                            model: block.modelData.variants

                            delegate: RowLayout {
                                id: variantRow

                                required property var modelData
                                required property int index

                                Layout.fillWidth: true

                                Label {
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: variantRow.modelData.label
                                    color: ColorResources.textColor
                                    font.pixelSize: 15
                                }
                                Label {
                                    objectName: "variantExtraText"
                                    text: variantRow.modelData.extraText
                                    color: ColorResources.textColor
                                    font.pixelSize: 14
                                }
                                Loader {
                                    sourceComponent: block.modelData.selectionType === "single" ? radio : check

                                    Component {
                                        id: radio
                                        RadioButton {
                                            objectName: "variantSelector"
                                            checked: variantRow.modelData.chosen
                                            autoExclusive: false
                                            Accessible.name: variantRow.modelData.label
                                            onClicked: details.toggle(block.index, variantRow.index)
                                        }
                                    }
                                    Component {
                                        id: check
                                        CheckBox {
                                            objectName: "variantSelector"
                                            checked: variantRow.modelData.chosen
                                            Accessible.name: variantRow.modelData.label
                                            onClicked: details.toggle(block.index, variantRow.index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            AbstractButton {
                id: addBar
                objectName: "addItemBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: Translations.get("add_item") + ", " + details.totalText
                onClicked: details.add()

                background: Rectangle {
                    radius: 25
                    color: ColorResources.primaryColor
                    opacity: addBar.down ? 0.85 : 1
                    border.color: ThemeProvider.focusColor
                    border.width: addBar.visualFocus ? 2 : 0
                }
                contentItem: RowLayout {
                    Label {
                        Layout.leftMargin: 16
                        Layout.fillWidth: true
                        text: Translations.get("add_item")
                        color: ColorResources.onPrimaryTextColor
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "dialogTotalText"
                        Layout.rightMargin: 16
                        text: Translations.get("total_price") + ": " + details.totalText
                        color: ColorResources.onPrimaryTextColor
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
            }
            QuantityStepper {
                objectName: "dialogStepper"
                quantity: details.quantity
                canDecrease: details.quantity > 1
                onDecreased: details.decrease()
                onIncreased: {
                    if (!details.increase())
                        Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
                }
            }
        }
    }
}
