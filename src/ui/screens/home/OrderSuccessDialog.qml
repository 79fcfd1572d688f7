import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Shown for two seconds after an order was stored: the placed lines' totals.
RoutePopup {
    id: root

    property string itemsPriceText
    property string extrasText
    property string discountText
    property string totalText

    objectName: "orderSuccessDialog"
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
    }
}
