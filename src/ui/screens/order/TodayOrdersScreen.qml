import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The orders placed at this counter today, newest first; a card opens the
// order's details.
Item {
    id: root

    readonly property int columns: ResponsiveHelper.isWideDesktop(root.Window.width) ? 5 : 4

    objectName: "todayOrdersScreen"

    TodayOrdersController {
        id: controller
        orders: OrderProvider
    }
    TodayOrdersModel {
        id: orders
        orders: OrderProvider
        navigator: Navigator
    }
    ReceiptDesk {
        id: receipts
        orders: OrderProvider
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }

    Component.onCompleted: controller.start()

    CustomCircularIndicator {
        anchors.centerIn: parent
        visible: controller.loading
    }
    NoDataFoundView {
        objectName: "noOrdersView"
        anchors.fill: parent
        visible: !controller.loading && grid.count === 0
        title: "no_order_found"
    }

    GridView {
        id: grid
        objectName: "todayOrdersGrid"
        anchors.fill: parent
        anchors.margins: 20
        anchors.rightMargin: 5
        visible: !controller.loading && count > 0
        clip: true
        model: orders
        cellWidth: Math.floor(width / root.columns)
        cellHeight: 100 + 15
        currentIndex: -1
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell

            required property int index
            required property string itemsText
            required property string totalText
            required property url picture
            required property bool voided
            required property var orderId
            required property string receiptNumber
            required property string timeText
            required property string customerText
            required property bool unreadable
            required property bool uploadWaiting
            // Said until the back office confirmed the order (only where
            // orders go to it at all).
            readonly property bool showWaiting: cell.uploadWaiting && OrderUpload.enabled && !cell.voided
                                                && !cell.unreadable
            // "Receipt no. 000012 · 14:05", in the words every screen uses.
            readonly property string headingText: cell.receiptNumber.length > 0
                                                  ? Translations.get("receipt_no") + " " + cell.receiptNumber
                                                    + (cell.timeText.length > 0 ? " · " + cell.timeText : "")
                                                  : cell.timeText

            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "todayOrderCard"
                width: cell.width - 15
                height: 100
                radius: 12
                color: cardArea.containsMouse ? Qt.darker(ColorResources.cardColor, ColorResources.dark ? 0.85 : 1.04)
                                              : ColorResources.cardColor
                border.color: ColorResources.borderColor

                MouseArea {
                    id: cardArea
                    objectName: "todayOrderCardArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: (cell.receiptNumber.length > 0
                                      ? Translations.get("receipt_no") + " " + cell.receiptNumber + ", " : "")
                                     + (cell.timeText.length > 0 ? cell.timeText + ", " : "")
                                     + (cell.customerText.length > 0 ? cell.customerText + ", " : "")
                                     + cell.itemsText + ", " + cell.totalText
                                     + (cell.voided ? ", " + Translations.get("voided") : "")
                                     + (cell.showWaiting ? ", " + Translations.get("upload_waiting") : "")
                                     + (cell.unreadable ? ", " + Translations.get("order_line_unreadable") : "")
                    onClicked: orders.open(cell.index)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    ProductPicture {
                        objectName: "todayOrderPicture"
                        // A narrow card (a small window) keeps its width for the texts.
                        visible: ("" + cell.picture).length > 0 && cell.width - 15 >= 250
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 80
                        source: cell.picture
                        radius: 10
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        // The receipt number and the time: what a customer quotes at the counter.
                        Label {
                            objectName: "todayOrderHeading"
                            Layout.fillWidth: true
                            Layout.rightMargin: 30 // the print button
                            visible: text.length > 0
                            text: cell.headingText
                            elide: Text.ElideRight
                            color: ColorResources.greyTextColor
                            font.pixelSize: 13
                        }
                        Label {
                            objectName: "todayOrderItems"
                            Layout.fillWidth: true
                            Layout.rightMargin: cell.headingText.length > 0 ? 0 : 30
                            text: cell.customerText.length > 0 ? cell.customerText + " · " + cell.itemsText : cell.itemsText
                            elide: Text.ElideMiddle
                            color: ColorResources.textColor
                            font.pixelSize: 15
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            Label {
                                objectName: "todayOrderTotal"
                                Layout.fillWidth: true
                                text: cell.totalText
                                elide: Text.ElideRight
                                color: ColorResources.primaryTextColor
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                font.strikeout: cell.voided
                                // A narrow card draws the total a little smaller before it cuts it.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 12
                            }
                            Label {
                                objectName: "todayOrderUnreadable"
                                visible: cell.unreadable && !cell.voided
                                text: Translations.get("needs_attention")
                                color: ColorResources.dark ? "#FFB74D" : "#B45309"
                                font.pixelSize: 13
                                font.weight: Font.Bold
                                ToolTip.visible: unreadableHover.hovered
                                ToolTip.text: Translations.get("order_line_unreadable")
                                HoverHandler { id: unreadableHover }
                            }
                            Label {
                                objectName: "todayOrderWaiting"
                                visible: cell.showWaiting
                                text: Translations.get("upload_waiting")
                                color: ColorResources.greyTextColor
                                font.pixelSize: 13
                            }
                            Label {
                                objectName: "todayOrderVoided"
                                visible: cell.voided
                                text: Translations.get("voided")
                                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                                font.pixelSize: 13
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
                // The receipt again, at the card's corner so the texts keep the width.
                ToolButton {
                    objectName: "todayOrderPrintButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    width: 36
                    height: 36
                    enabled: !receipts.printing
                    Accessible.name: Translations.get("reprint_receipt")
                    ToolTip.visible: hovered
                    ToolTip.text: Translations.get("reprint_receipt")
                    onClicked: receipts.printOrder(Number(cell.orderId), true)
                    contentItem: Item {
                        PathIcon {
                            anchors.centerIn: parent
                            path: Icons.print
                            color: ColorResources.primaryColor
                        }
                    }
                }
            }
        }
    }
}
