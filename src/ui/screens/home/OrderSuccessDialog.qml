import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// Shown for two seconds after an order was stored: the placed lines' totals.
RoutePopup {
    id: root

    property string itemsPriceText
    property string extrasText
    property string discountText
    property string taxText
    property string totalText
    property string methodText
    property string tenderedText
    property string changeText
    property var orderId: 0

    objectName: "orderSuccessDialog"
    accessibleName: Translations.get("order_placed_successfully")
    closePolicy: Popup.NoAutoClose
    width: 500
    x: Math.round((parent.width - width) / 2)
    y: parent.height - height - 25
    padding: 25
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 12
    }

    ReceiptDesk {
        id: receipts
        orders: OrderProvider
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }

    contentItem: ColumnLayout {
        spacing: 12

        Row {
            Layout.alignment: Qt.AlignRight
            spacing: 6

            PathIcon {
                width: 22
                height: 22
                path: Icons.checkCircle
                color: "#4CAF50"
            }
            Label {
                objectName: "orderPlacedText"
                anchors.verticalCenter: parent.verticalCenter
                text: Translations.get("order_placed_successfully")
                color: ColorResources.successTextColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
        CustomDivider { Layout.fillWidth: true }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 8

            Label { text: Translations.get("items_price"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { objectName: "successItemsPrice"; text: root.itemsPriceText; color: ColorResources.textColor }
            Label { text: Translations.get("extras"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { text: root.extrasText; color: ColorResources.textColor }
            Label { text: Translations.get("discount"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { text: root.discountText; color: ColorResources.textColor }
            Label { text: Translations.get("tax_amount"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { objectName: "successTax"; text: root.taxText; color: ColorResources.textColor }
        }
        CustomDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Translations.get("total_amount")
                color: ColorResources.primaryTextColor
                font.pixelSize: 20
                font.weight: Font.Bold
            }
            Label {
                objectName: "successTotal"
                text: root.totalText
                color: ColorResources.primaryTextColor
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        GridLayout {
            objectName: "successPayment"
            visible: root.methodText.length > 0
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 6

            Label { text: Translations.get("paid_by"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { objectName: "successMethod"; text: root.methodText; color: ColorResources.textColor }
            Label {
                visible: root.tenderedText.length > 0
                text: Translations.get("tendered")
                color: ColorResources.textColor
                Layout.fillWidth: true
            }
            Label {
                visible: root.tenderedText.length > 0
                text: root.tenderedText
                color: ColorResources.textColor
            }
            Label {
                visible: root.changeText.length > 0
                text: Translations.get("change_due")
                color: ColorResources.textColor
                font.pixelSize: 20
                font.weight: Font.Bold
                Layout.fillWidth: true
            }
            Label {
                objectName: "successChange"
                visible: root.changeText.length > 0
                text: root.changeText
                color: ColorResources.primaryTextColor
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        Button {
            objectName: "printReceiptButton"
            visible: Number(root.orderId) > 0
            Layout.alignment: Qt.AlignRight
            text: Translations.get("print_receipt")
            flat: true
            Material.foreground: ColorResources.primaryTextColor
            Accessible.name: text
            onClicked: receipts.printOrder(Number(root.orderId), false)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
