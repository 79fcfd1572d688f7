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
        visible: controller.online && !controller.loading && controller.count === 0 && controller.loadError === ""
        title: "no_any_bills_yet"
    }
    // The first page failed: why, and a way to ask again; never the empty text.
    LoadErrorView {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        visible: controller.online && !controller.loading && controller.count === 0 && controller.loadError !== ""
        message: controller.loadError
        onRetry: controller.retry()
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
            height: pageError.visible ? pageError.implicitHeight + 30
                                      : controller.bottomLoading || controller.hasMore ? 70 : 0

            CustomCircularIndicator {
                objectName: "bottomLoader"
                anchors.centerIn: parent
                visible: controller.bottomLoading
            }
            // A later page failed: the loaded rows stay, the error comes after them.
            LoadErrorView {
                id: pageError
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 420)
                visible: !controller.bottomLoading && controller.loadError !== "" && controller.count > 0
                message: controller.loadError
                onRetry: controller.retry()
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

                    RowLayout {
                        Layout.fillWidth: true

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                visible: cell.customerName.length > 0
                                text: cell.customerName
                                elide: Text.ElideRight
                                color: ColorResources.textColor
                                font.pixelSize: 17
                                font.bold: true
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: cell.customerPhone.length > 0
                                text: cell.customerPhone
                                elide: Text.ElideRight
                                color: ColorResources.hintColor
                                font.pixelSize: 13
                            }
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
                            implicitWidth: chipText.implicitWidth + 16
                            implicitHeight: 26
                            radius: 13
                            color: ColorResources.primaryColor

                            Label {
                                id: chipText
                                anchors.centerIn: parent
                                text: cell.orderIdText
                                color: "white"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                        }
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

                        delegate: RowLayout {
                            required property var modelData

                            Layout.fillWidth: true

                            Label {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 40
                                elide: Text.ElideRight
                                text: Translations.get(parent.modelData.key)
                                color: ColorResources.hintColor
                                font.pixelSize: 13
                            }
                            Label {
                                objectName: "billValue_" + parent.modelData.key
                                text: parent.modelData.value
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
