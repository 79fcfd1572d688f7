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
        list: OrderListController.Bills
        orders: OrderProvider
        onlineStatus: OnlineStatus
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
        till: TillSettings
    }
    BillListModel {
        id: bills
        orders: OrderProvider
    }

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

            BillCard {
                width: cell.width - 15
                customerName: cell.customerName
                customerPhone: cell.customerPhone
                orderIdText: cell.orderIdText
                amountText: cell.amountText
                taxText: cell.taxText
                variantsText: cell.variantsText
                itemsCountText: cell.itemsCountText
                dateText: cell.dateText
                onPrintRequested: controller.printBill(cell.index)
            }
        }
    }
}
