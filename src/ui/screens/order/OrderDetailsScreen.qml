import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One order with its lines, chosen variants, customer and amounts. Shows
// today's local orders and the server's history orders alike.
Page {
    id: root

    // An order and its lines, as the navigator passes them.
    property var order

    objectName: "orderDetailsScreen"
    background: Rectangle { color: ColorResources.secondaryScaffoldBackgroundColor }

    OrderDetailsController {
        id: controller
        order: root.order
        onlineStatus: OnlineStatus
        config: ConfigProvider
        orders: OrderProvider
        messenger: Messenger
        clock: Clock
    }
    ReceiptDesk {
        id: receipts
        orders: OrderProvider
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }

    Component.onCompleted: controller.start()

    header: Rectangle {
        implicitHeight: 60
        color: ColorResources.scaffoldBackgroundColor

        CustomAppBar {
            anchors.fill: parent
            title: "order_details"
        }
    }

    component SummaryRow: RowLayout {
        id: summaryRow

        required property string key
        required property string value
        property bool large: false

        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: Translations.get(summaryRow.key)
            color: summaryRow.large ? ColorResources.primaryTextColor : ColorResources.textColor
            font.pixelSize: summaryRow.large ? 20 : 15
            font.weight: summaryRow.large ? Font.Bold : Font.Normal
        }
        Label {
            objectName: "summary_" + summaryRow.key
            text: summaryRow.value
            color: summaryRow.large ? ColorResources.primaryTextColor : ColorResources.textColor
            font.pixelSize: summaryRow.large ? 20 : 15
            font.weight: summaryRow.large ? Font.Bold : Font.DemiBold
        }
    }

    Rectangle {
        objectName: "orderDetailsCard"
        anchors.fill: parent
        anchors.margins: 20
        radius: 16
        color: ColorResources.cardColor
        border.color: ColorResources.borderColor

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 48
            boundsBehavior: Flickable.DragAndOvershootBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                x: 24
                y: 24
                width: flick.width - 48
                spacing: 12

                RowLayout {
                    objectName: "orderHeader"
                    Layout.fillWidth: true
                    spacing: 8

                    Label {
                        objectName: "orderIdText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        // The receipt number names a sale at this till; a
                        // sale from before receipt numbers keeps its row id.
                        text: controller.receiptText.length > 0
                              ? controller.receiptText
                              : Translations.get("order_id") + ": " + controller.orderIdText
                        color: ColorResources.textColor
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                    PathIcon {
                        visible: controller.dateText.length > 0
                        path: Icons.clock
                        color: ColorResources.hintColor
                    }
                    Label {
                        objectName: "orderDateText"
                        visible: controller.dateText.length > 0
                        text: controller.dateText
                        color: ColorResources.hintColor
                        font.pixelSize: 14
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Label {
                        text: Translations.get("item") + ":"
                        color: ColorResources.textColor
                        font.pixelSize: 15
                    }
                    Label {
                        objectName: "itemCountText"
                        text: controller.itemCount
                        color: ColorResources.primaryTextColor
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                CustomDivider {}

                Repeater {
                    objectName: "orderLines"
                    model: controller.lines

                    delegate: ColumnLayout {
                        id: line

                        required property int index
                        required property string name
                        required property string unitPriceText
                        required property string oldPriceText
                        required property string quantityText
                        required property url picture
                        required property url localPicture
                        required property var variants
                        required property string note

                        objectName: "orderLine"
                        Layout.fillWidth: true
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 14

                            // The server's picture while online; the local file when
                            // offline or when the server's cannot be loaded.
                            ProductPicture {
                                objectName: "orderLinePicture"
                                Layout.preferredWidth: 64
                                Layout.preferredHeight: 64
                                radius: 10
                                source: line.picture
                                fallbackSource: line.localPicture
                            }
                            Label {
                                objectName: "orderLineName"
                                Layout.fillWidth: true
                                text: line.name
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                color: ColorResources.textColor
                                font.pixelSize: 15
                            }
                            ColumnLayout {
                                spacing: 0

                                Label {
                                    objectName: "orderLineUnitPrice"
                                    Layout.alignment: Qt.AlignRight
                                    text: line.unitPriceText
                                    color: ColorResources.textColor
                                    font.pixelSize: 15
                                    font.bold: true
                                }
                                Label {
                                    objectName: "orderLineOldPrice"
                                    Layout.alignment: Qt.AlignRight
                                    visible: line.oldPriceText.length > 0
                                    text: line.oldPriceText
                                    color: ColorResources.greyTextColor
                                    font.pixelSize: 12
                                    font.strikeout: true
                                }
                            }
                            Label {
                                objectName: "orderLineQuantity"
                                Layout.preferredWidth: 44
                                horizontalAlignment: Text.AlignRight
                                text: line.quantityText
                                color: ColorResources.primaryTextColor
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                        }

                        Repeater {
                            model: line.variants

                            delegate: ColumnLayout {
                                id: group

                                required property var modelData

                                Layout.fillWidth: true
                                Layout.leftMargin: 78
                                spacing: 2

                                Label {
                                    objectName: "variantHeading"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: group.modelData.heading
                                    color: ColorResources.hintColor
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                Repeater {
                                    model: group.modelData.rows

                                    delegate: RowLayout {
                                        id: variantRow

                                        required property var modelData

                                        Layout.fillWidth: true

                                        Label {
                                            objectName: "variantLabel"
                                            Layout.fillWidth: true
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            text: variantRow.modelData.label
                                            color: ColorResources.textColor
                                            font.pixelSize: 13
                                        }
                                        Label {
                                            objectName: "variantPrice"
                                            text: variantRow.modelData.price
                                            color: ColorResources.textColor
                                            font.pixelSize: 13
                                        }
                                    }
                                }
                            }
                        }

                        // The cashier's note on the line, under its options.
                        Label {
                            objectName: "orderLineNote"
                            visible: line.note.length > 0
                            Layout.fillWidth: true
                            Layout.leftMargin: 78
                            wrapMode: Text.Wrap
                            text: Translations.get("line_note") + ": " + line.note
                            color: ColorResources.textColor
                            font.pixelSize: 13
                            font.italic: true
                        }

                        Rectangle {
                            visible: line.index < controller.itemCount - 1
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            implicitHeight: 1
                            color: ColorResources.borderColor
                        }
                    }
                }

                ColumnLayout {
                    objectName: "customerSection"
                    visible: controller.showCustomer
                    Layout.fillWidth: true
                    spacing: 8

                    CustomDivider {}
                    RowLayout {
                        visible: controller.hasCustomerName
                        Layout.fillWidth: true
                        spacing: 12

                        Label {
                            Layout.alignment: Qt.AlignTop
                            text: Translations.get("customer_name")
                            color: ColorResources.hintColor
                            font.pixelSize: 15
                        }
                        // A long value wraps (three lines at most) on its own side.
                        Label {
                            objectName: "customerNameText"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            text: controller.customerName
                            color: ColorResources.textColor
                            font.pixelSize: 15
                        }
                    }
                    RowLayout {
                        visible: controller.hasCustomerPhone
                        Layout.fillWidth: true
                        spacing: 12

                        Label {
                            Layout.alignment: Qt.AlignTop
                            text: Translations.get("customer_phone")
                            color: ColorResources.hintColor
                            font.pixelSize: 15
                        }
                        // A long value wraps (three lines at most) on its own side.
                        Label {
                            objectName: "customerPhoneText"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            text: controller.customerPhone
                            color: ColorResources.textColor
                            font.pixelSize: 15
                        }
                    }
                }

                ColumnLayout {
                    objectName: "orderNoteSection"
                    visible: controller.orderNote.length > 0
                    Layout.fillWidth: true
                    spacing: 8

                    CustomDivider {}
                    Label {
                        text: Translations.get("order_note")
                        color: ColorResources.hintColor
                        font.pixelSize: 15
                    }
                    Label {
                        objectName: "orderNoteText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: controller.orderNote
                        color: ColorResources.textColor
                        font.pixelSize: 15
                    }
                }

                CustomDivider {}
                SummaryRow { key: "items_price"; value: controller.itemsPriceText }
                SummaryRow { key: "total_tax"; value: controller.taxText }
                SummaryRow { key: "extras"; value: controller.extrasText }
                CustomDivider {}
                SummaryRow { key: "total_amount"; value: controller.totalText; large: true }

                // A sale of this counter: how it was paid, reprint and void.
                ColumnLayout {
                    objectName: "saleSection"
                    visible: controller.localSale
                    Layout.fillWidth: true
                    spacing: 10

                    CustomDivider {}
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        Label {
                            objectName: "paymentText"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: controller.paymentText
                            wrapMode: Text.Wrap
                            color: ColorResources.textColor
                            font.pixelSize: 15
                        }
                    }
                    Rectangle {
                        objectName: "voidedBadge"
                        visible: controller.voided
                        Layout.fillWidth: true
                        implicitHeight: voidLabel.implicitHeight + 16
                        radius: 8
                        color: ColorResources.dark ? "#5C1B1B" : "#FDECEA"
                        border.color: ColorResources.dark ? "#FF8A80" : "#C62828"

                        Label {
                            id: voidLabel
                            anchors.fill: parent
                            anchors.margins: 8
                            text: controller.voidText
                            wrapMode: Text.Wrap
                            color: ColorResources.dark ? "#FFCDD2" : "#B71C1C"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        Item { Layout.fillWidth: true }
                        ActionButton {
                            objectName: "voidOrderButton"
                            kind: "danger"
                            visible: controller.canVoid
                            enabled: !controller.voiding
                            text: Translations.get("void_order")
                            flat: true
                            Accessible.name: text
                            onClicked: voidDialog.open()
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                        }
                        ActionButton {
                            objectName: "reprintReceiptButton"
                            text: Translations.get("reprint_receipt")
                            enabled: !receipts.printing
                            highlighted: true
                            Accessible.name: text
                            onClicked: receipts.printOrder(controller.orderId, true)
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                        }
                    }
                }
            }
        }
    }

    VoidOrderDialog {
        id: voidDialog
        onConfirmed: (reason) => controller.voidOrder(reason)
    }
}
