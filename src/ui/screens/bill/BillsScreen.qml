import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The branch's bills, fifty at a time; the next page loads at the very end
// of the list.
Item {
    id: root

    property string titleKey: "bills"
    readonly property int columns: ResponsiveHelper.isWideDesktop(root.Window.width) ? 5 : 4

    objectName: "billsScreen"

    OrderListController {
        id: controller
        kind: "bills"
    }
    BillListModel { id: bills }

    Component.onCompleted: controller.start()

    Label {
        objectName: "noInternetText"
        anchors.centerIn: parent
        visible: !controller.online
        text: Translations.get("no_internet_text")
        color: ColorResources.textColor
        font.pixelSize: 16
    }
    CustomCircularIndicator {
        anchors.centerIn: parent
        visible: controller.online && controller.loading
    }
    NoDataFoundView {
        anchors.fill: parent
        visible: controller.online && !controller.loading && controller.count === 0
        title: "no_any_bills_yet"
    }

    GridView {
        id: grid
        objectName: "billGrid"
        anchors.fill: parent
        anchors.margins: 20
        anchors.rightMargin: 5
        visible: controller.online && !controller.loading && controller.count > 0
        clip: true
        model: bills
        cellWidth: Math.floor(width / root.columns)
        cellHeight: 265 + 15
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onAtYEndChanged: if (atYEnd && count > 0) controller.scrolledToEnd()

        footer: Item {
            width: grid.width
            // The loader's room stays while pages remain, so the list never
            // shrinks under the reader when a page arrives (a shrink would
            // put the view at its end and ask for the next page unasked).
            height: controller.bottomLoading || controller.hasMore ? 70 : 0

            CustomCircularIndicator {
                objectName: "bottomLoader"
                anchors.centerIn: parent
                visible: controller.bottomLoading
            }
        }

        delegate: Item {
            id: cell

            required property int index
            required property string customerName
            required property string customerPhone
            required property string orderIdText
            required property string amountText
            required property string taxText
            required property string variantsText
            required property string itemsCountText
            required property string dateText

            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "billCard"
                width: cell.width - 15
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
                            color: ColorResources.textColor
                            font.pixelSize: 17
                            font.bold: true
                        }
                        ToolButton {
                            objectName: "printButton"
                            Accessible.name: qsTr("Print receipt")
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Print receipt")
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            onClicked: controller.printBill(cell.index)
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
                                color: "white"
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
                        // otherwise the value goes under its label.
                        delegate: GridLayout {
                            id: billRow

                            required property var modelData
                            readonly property bool stacked: keyText.implicitWidth + valueText.implicitWidth + columnSpacing
                                                            > width

                            objectName: "billRow_" + modelData.key
                            Layout.fillWidth: true
                            columns: stacked ? 1 : 2
                            columnSpacing: 8
                            rowSpacing: 0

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
                                Layout.maximumWidth: billRow.width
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
        }
    }
}
