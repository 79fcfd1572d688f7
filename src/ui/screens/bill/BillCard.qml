import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One bill of the bills page: customer, print button and order number, then
// the amounts, the item count and the date, each whole at every till width.
Rectangle {
    id: cell

    property string customerName
    property string customerPhone
    property string orderIdText
    property string amountText
    property string taxText
    property string variantsText
    property string itemsCountText
    property string dateText

    signal printRequested()

    objectName: "billCard"
    implicitWidth: 250
    height: 265
    radius: 12
    color: ColorResources.cardColor
    border.color: ColorResources.borderColor

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        // The name beside the print button and the order number;
        // the phone below them across the whole card.
        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Label {
                objectName: "billCustomerName"
                Layout.fillWidth: true
                text: cell.customerName
                elide: Text.ElideRight
                maximumLineCount: 1
                // A narrow card draws the name a little smaller before it cuts it.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                color: ColorResources.textColor
                font.pixelSize: 17
                font.bold: true
            }
            ToolButton {
                objectName: "printButton"
                // Each card's button says whose receipt it prints.
                Accessible.name: cell.orderIdText.length > 0
                                 ? Translations.get("print_receipt_of_order").arg(cell.orderIdText.replace(/^#/, ""))
                                 : Translations.get("print_receipt") + (cell.customerName.length > 0 ? ", " + cell.customerName : "")
                ToolTip.visible: hovered
                ToolTip.text: Translations.get("print_receipt")
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                onClicked: cell.printRequested()
                contentItem: Item {
                    PathIcon {
                        anchors.centerIn: parent
                        path: Icons.print
                        color: ColorResources.primaryColor
                    }
                }
            }
            Rectangle {
                objectName: "orderIdChip"
                visible: cell.orderIdText.length > 0
                Layout.maximumWidth: 90
                implicitWidth: chipText.implicitWidth + 16
                implicitHeight: 26
                radius: 13
                color: ColorResources.primaryColor

                Label {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 12)
                    text: cell.orderIdText
                    elide: Text.ElideRight
                    color: ColorResources.onPrimaryTextColor
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }
        Label {
            objectName: "billCustomerPhone"
            Layout.fillWidth: true
            visible: cell.customerPhone.length > 0
            text: cell.customerPhone
            elide: Text.ElideRight
            color: ColorResources.hintColor
            font.pixelSize: 13
        }
        CustomDivider { Layout.fillWidth: true }

        Repeater {
            model: [
                { key: "order_amount", value: cell.amountText },
                { key: "tax_amount", value: cell.taxText },
                { key: "total_variants", value: cell.variantsText },
                { key: "items_count", value: cell.itemsCountText },
                { key: "order_date", value: cell.dateText }
            ]

            // Label and value side by side while both fit whole;
            // otherwise the value goes under its label. Measured
            // on the card's width, not on the row's own layout.
            delegate: GridLayout {
                id: billRow

                required property var modelData
                readonly property bool stacked: keyMetrics.advanceWidth + valueMetrics.advanceWidth
                                                + columnSpacing > cell.width - 28

                objectName: "billRow_" + modelData.key
                Layout.fillWidth: true
                columns: stacked ? 1 : 2
                columnSpacing: 8
                rowSpacing: 0

                TextMetrics {
                    id: keyMetrics
                    font: keyText.font
                    text: keyText.text
                }
                TextMetrics {
                    id: valueMetrics
                    font: valueText.font
                    text: valueText.text
                }
                Label {
                    id: keyText
                    objectName: "billKey_" + billRow.modelData.key
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: Translations.get(billRow.modelData.key)
                    color: ColorResources.hintColor
                    font.pixelSize: 13
                }
                Label {
                    id: valueText
                    objectName: "billValue_" + billRow.modelData.key
                    Layout.fillWidth: billRow.stacked
                    elide: Text.ElideRight
                    text: billRow.modelData.value
                    color: ColorResources.textColor
                    font.pixelSize: 13
                    font.bold: true
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
