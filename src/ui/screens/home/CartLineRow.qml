import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One cart line: picture, name, its chosen options and price, and its
// quantity stepper. A tap elsewhere on the row edits the line in the details
// dialog. The selected line is the one the +, − and Delete keys change.
AbstractButton {
    id: row

    required property var lineId
    required property string name
    required property url image
    required property string priceText
    required property int quantity
    required property string optionsText
    property bool selected: false
    // Where the stepper's changes go (they can be undone).
    required property CartEditor editor

    signal chosen()

    objectName: "cartLine_" + lineId
    height: 65
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: name + (optionsText.length > 0 ? " (" + optionsText + ")" : "") + ", " + quantity + ", " + priceText
    Accessible.selected: selected
    onClicked: {
        row.chosen()
        actions.editLine(lineId)
    }
    onActiveFocusChanged: if (activeFocus) row.chosen()

    HomeController {
        id: actions
        selling: SellingState
        products: ProductProvider
        cart: CartProvider
        navigator: Navigator
    }

    background: Rectangle {
        radius: 10
        color: row.selected ? Qt.rgba(ColorResources.primaryColor.r, ColorResources.primaryColor.g,
                                      ColorResources.primaryColor.b, ColorResources.dark ? 0.16 : 0.08)
                            : row.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.06) : "transparent"
        border.color: ThemeProvider.focusColor
        border.width: row.visualFocus ? 2 : 0
    }

    contentItem: RowLayout {
        spacing: 10

        ProductPicture {
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            source: row.image
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: row.optionsText.length > 0 ? 1 : 4

            Label {
                Layout.fillWidth: true
                text: row.name
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ColorResources.textColor
                font.pixelSize: 15
            }
            Label {
                objectName: "lineOptionsText"
                visible: row.optionsText.length > 0
                Layout.fillWidth: true
                text: row.optionsText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ColorResources.greyTextColor
                font.pixelSize: 12
            }
            Label {
                objectName: "linePriceText"
                text: row.priceText
                color: ColorResources.primaryTextColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
        QuantityStepper {
            objectName: "lineStepper"
            quantity: row.quantity
            onDecreased: {
                row.chosen()
                row.editor.decrease(row.lineId)
            }
            onIncreased: {
                row.chosen()
                if (!row.editor.increase(row.lineId))
                    Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
            }
        }
    }
}
