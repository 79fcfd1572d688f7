import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// Shown for two seconds after an order was stored: the receipt number to
// call out, the placed lines' totals and how they were paid. Enter, "New
// order" or the first key of the next product starts the next sale at once
// (the key goes on to the search).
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
    property string receiptText
    // The checkout that placed the order: it closes the view.
    property CheckoutController checkout: null

    function startNext(typed) {
        if (root.checkout)
            root.checkout.startNextSale(typed)
    }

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
        focus: true

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.startNext("")
                event.accepted = true
            } else if (event.text.length > 0 && event.text.charCodeAt(0) > 32
                       && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                root.startNext(event.text)
                event.accepted = true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                visible: root.receiptText.length > 0
                spacing: 0

                Label {
                    text: Translations.get("receipt_no")
                    color: ColorResources.greyTextColor
                    font.pixelSize: 13
                }
                Label {
                    objectName: "successReceiptNumber"
                    text: root.receiptText
                    color: ColorResources.textColor
                    font.pixelSize: 34
                    font.weight: Font.Bold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Translations.get("receipt_no") + " " + text
                }
            }
            Item { Layout.fillWidth: true }
        Row {
            Layout.alignment: Qt.AlignRight | Qt.AlignTop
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
        }
        CustomDivider { Layout.fillWidth: true }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 8

            Label { text: Translations.get("items_price"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { objectName: "successItemsPrice"; text: root.itemsPriceText; color: ColorResources.textColor; Layout.alignment: Qt.AlignRight }
            Label { text: Translations.get("extras"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { text: root.extrasText; color: ColorResources.textColor; Layout.alignment: Qt.AlignRight }
            Label { text: Translations.get("discount"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { text: root.discountText; color: ColorResources.textColor; Layout.alignment: Qt.AlignRight }
            Label { text: Translations.get("tax_amount"); color: ColorResources.textColor; Layout.fillWidth: true }
            Label { objectName: "successTax"; text: root.taxText; color: ColorResources.textColor; Layout.alignment: Qt.AlignRight }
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
            Label { objectName: "successMethod"; text: root.methodText; color: ColorResources.textColor; Layout.alignment: Qt.AlignRight }
            Label {
                visible: root.tenderedText.length > 0
                text: Translations.get("tendered")
                color: ColorResources.textColor
                Layout.fillWidth: true
            }
            Label {
                visible: root.tenderedText.length > 0
                Layout.alignment: Qt.AlignRight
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
                Layout.alignment: Qt.AlignRight
                text: root.changeText
                color: ColorResources.primaryTextColor
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "printReceiptButton"
                visible: Number(root.orderId) > 0
                text: Translations.get("print_receipt")
                flat: true
                focusPolicy: Qt.NoFocus
                Material.foreground: ColorResources.primaryTextColor
                Accessible.name: text
                onClicked: receipts.printOrder(Number(root.orderId), false)
            }
            Item { Layout.fillWidth: true }
            CustomButton {
                objectName: "newOrderButton"
                Layout.fillWidth: false
                Layout.preferredWidth: Math.max(160, implicitWidth)
                buttonHeight: 44
                label: Translations.get("new_order")
                focusPolicy: Qt.NoFocus
                callback: () => root.startNext("")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("new_order") + " (" + Translations.get("key_enter") + ")"
            }
        }
    }
}
