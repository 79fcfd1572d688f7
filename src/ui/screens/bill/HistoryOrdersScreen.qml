import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The branch's order history, fifty at a time; the next page loads at the
// very end of the list.
Item {
    id: root

    property string titleKey: "history"
    readonly property int columns: ResponsiveHelper.isWideDesktop(root.Window.width) ? 5 : 4

    objectName: "historyOrdersScreen"

    OrderListController {
        id: controller
        list: OrderListController.History
        orders: OrderProvider
        onlineStatus: OnlineStatus
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
    }
    HistoryListModel {
        id: orders
        orders: OrderProvider
        config: ConfigProvider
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
        title: "no_any_orders_yet"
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
        objectName: "historyGrid"
        anchors.fill: parent
        anchors.margins: 20
        anchors.rightMargin: 5
        visible: controller.online && !controller.loading && controller.count > 0
        clip: true
        model: orders
        cellWidth: Math.floor(width / root.columns)
        cellHeight: 100 + 15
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
            required property string itemsText
            required property string totalText
            required property string dateText
            required property url thumbnail
            required property bool voided

            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "historyCard"
                width: cell.width - 15
                height: 100
                radius: 12
                color: cardArea.containsMouse ? Qt.darker(ColorResources.cardColor, ColorResources.dark ? 0.85 : 1.04)
                                              : ColorResources.cardColor
                border.color: cardArea.activeFocus ? ColorResources.primaryColor : ColorResources.borderColor

                MouseArea {
                    id: cardArea
                    objectName: "historyCardArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: cell.itemsText + ", " + cell.totalText
                                     + (cell.voided ? ", " + Translations.get("voided") : "")
                    onClicked: controller.openOrder(cell.index)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    Rectangle {
                        objectName: "historyThumbnail"
                        // A quiet box while the picture is on its way; no
                        // room at all when there is none.
                        visible: thumbnail.status !== Image.Null && thumbnail.status !== Image.Error
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 80
                        radius: 8
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.12)

                        Image {
                            id: thumbnail
                            anchors.fill: parent
                            source: cell.thumbnail
                            sourceSize.width: 160
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: cell.itemsText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            color: ColorResources.textColor
                            font.pixelSize: 14
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            Label {
                                objectName: "historyOrderTotal"
                                Layout.fillWidth: true
                                text: cell.totalText
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                color: ColorResources.primaryTextColor
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                font.strikeout: cell.voided
                            }
                            // The back office was told the sale was voided.
                            Label {
                                objectName: "historyOrderVoided"
                                visible: cell.voided
                                text: Translations.get("voided")
                                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                                font.pixelSize: 13
                                font.weight: Font.Bold
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: cell.dateText
                            // One line: a narrow card draws it smaller before it cuts it.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: ColorResources.hintColor
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
    }
}
