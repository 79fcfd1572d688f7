import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One cart line: picture, name and price, and its quantity stepper. A tap
// elsewhere on the row edits the line in the details dialog.
AbstractButton {
    id: row

    required property var lineId
    required property string name
    required property url image
    required property string priceText
    required property int quantity

    objectName: "cartLine_" + lineId
    height: 65
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: name + ", " + quantity + ", " + priceText
    onClicked: actions.editLine(lineId)

    HomeController {
        id: actions
        selling: SellingState
        products: ProductProvider
        cart: CartProvider
        navigator: Navigator
    }

    background: Rectangle {
        radius: 10
        color: row.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.06) : "transparent"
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
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: row.name
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ColorResources.textColor
                font.pixelSize: 15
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
            onDecreased: CartProvider.changeLineQuantity(row.lineId, false)
            onIncreased: {
                if (!CartProvider.changeLineQuantity(row.lineId, true))
                    Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
            }
        }
    }
}
