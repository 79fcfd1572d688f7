import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One product tile: picture, name, and the price (the undiscounted one
// struck through when the product has a discount). A search's result also
// names its category; the tile Enter would sell is marked. A product that
// cannot be sold (no usable price) is dimmed, says so in place of the price
// and takes no tap.
AbstractButton {
    id: root

    required property var productId
    required property string name
    required property url image
    required property string priceText
    required property string oldPriceText
    property string categoryName: ""
    // False for a product without a usable price: it is not sold.
    property bool available: true
    readonly property string shownPrice: available ? priceText : Translations.get("product_not_available")
    // The search's highlight: Enter sells this product.
    property bool current: false

    objectName: "productTile_" + productId
    enabled: available
    opacity: available ? 1 : 0.55
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: name + (categoryName.length > 0 ? ", " + categoryName : "") + ", " + shownPrice
    Accessible.selected: current

    background: Rectangle {
        radius: 12
        color: root.current ? Qt.rgba(ColorResources.primaryColor.r, ColorResources.primaryColor.g,
                                      ColorResources.primaryColor.b, ColorResources.dark ? 0.22 : 0.12)
                            : ColorResources.scaffoldBackgroundColor
        border.color: root.visualFocus ? ThemeProvider.focusColor
                    : root.current ? ColorResources.primaryColor
                    : (root.hovered ? ColorResources.borderColor : "transparent")
        border.width: root.visualFocus || root.current ? 2 : 1
    }

    contentItem: ColumnLayout {
        spacing: 6

        ProductPicture {
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: root.image
            name: root.name
        }
        Label {
            objectName: "productName"
            Layout.fillWidth: true
            text: root.name
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            // A narrow tile draws the name a little smaller before it cuts it.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            color: ColorResources.textColor
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        Label {
            objectName: "productCategory"
            visible: root.categoryName.length > 0
            Layout.fillWidth: true
            text: root.categoryName
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: ColorResources.greyTextColor
            font.pixelSize: 12
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6

            Label {
                objectName: "oldPriceText"
                visible: root.oldPriceText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: root.oldPriceText
                color: ColorResources.greyTextColor
                font.pixelSize: 12
                font.strikeout: true
            }
            Label {
                objectName: "priceText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.shownPrice
                color: root.available ? ColorResources.primaryTextColor : ColorResources.greyTextColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }
}
