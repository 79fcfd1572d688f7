import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The branch's reservations as cards; filter to one day, reload, open a
// card's details, cancel a pending one.
Page {
    id: root

    readonly property int columns: ResponsiveHelper.isWideDesktop(root.Window.width) ? 4 : 3

    objectName: "allReservationScreen"
    background: Rectangle { color: ColorResources.secondaryScaffoldBackgroundColor }

    ReservationListController {
        id: controller
        reservations: ReservationProvider
        auth: CustomAuthProvider
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
        clock: Clock
    }
    ReservationListModel {
        id: reservations
        reservations: ReservationProvider
        theme: ThemeProvider
        navigator: Navigator
    }

    Component.onCompleted: controller.start()

    DatePickerDialog {
        id: filterPicker
        firstDate: "2000-01-01"
        lastDate: "2101-01-01"
        initialDate: controller.filterInitialDate
        onPicked: (year, month, day) => controller.filterDate(year, month, day)
    }

    header: Rectangle {
        implicitHeight: 60
        color: ColorResources.scaffoldBackgroundColor

        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4

            CustomAppBar { title: "reservations" }

            ToolButton {
                objectName: "reloadReservationsButton"
                visible: controller.hasControls
                Accessible.name: Translations.get("reload")
                onClicked: controller.reload()
                contentItem: Item {
                    PathIcon {
                        anchors.centerIn: parent
                        path: Icons.refresh
                        color: ColorResources.textColor
                    }
                }
            }
            ToolButton {
                id: menuButton
                objectName: "reservationFilterMenuButton"
                visible: controller.hasControls
                text: "⋮"
                font.pixelSize: 22
                Accessible.name: Translations.get("filter")
                onClicked: filterMenu.open()

                Menu {
                    id: filterMenu
                    // Named for assistive technology on the popup's own item (what a
                    // screen reader reads as the dialog).
                    readonly property string accessibleName: menuButton.Accessible.name
                    function _nameItem() {
                        PopupNames.name(filterMenu, filterMenu.accessibleName)
                    }
                    onAccessibleNameChanged: _nameItem()
                    onContentItemChanged: _nameItem()
                    Component.onCompleted: _nameItem()
                    y: menuButton.height

                    MenuItem {
                        objectName: "todayReservationItem"
                        text: Translations.get("today_reservation")
                        onTriggered: controller.filterToday()
                    }
                    MenuItem {
                        objectName: "chooseDateItem"
                        text: Translations.get("choose_date")
                        onTriggered: filterPicker.openOn()
                    }
                }
            }
        }
    }

    NotLoggedInScreen {
        anchors.fill: parent
        visible: !controller.signedIn
    }
    CustomCircularIndicator {
        anchors.centerIn: parent
        visible: controller.signedIn && controller.loading
    }
    Label {
        objectName: "noReservationsText"
        anchors.centerIn: parent
        visible: controller.signedIn && !controller.loading && !controller.showCards && controller.loadError === ""
        text: Translations.get("no_any_reservations_yet")
        color: ColorResources.textColor
        font.pixelSize: 16
    }

    // The load failed: why, and a way to ask again; never the empty text.
    LoadErrorView {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        visible: controller.signedIn && controller.loadError !== ""
        message: controller.loadError
        onRetry: controller.retry()
    }

    GridView {
        id: grid
        objectName: "reservationGrid"
        anchors.fill: parent
        anchors.margins: 20
        anchors.rightMargin: 5
        visible: controller.signedIn && controller.showCards
        clip: true
        model: reservations
        cellWidth: Math.floor(width / root.columns)
        cellHeight: 162 + 15
        currentIndex: -1
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell

            required property int index
            required property string idText
            required property string statusLabel
            required property color statusColor
            required property string customerName
            required property string timeText
            required property bool isPending

            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "reservationCard"
                width: cell.width - 15
                height: 162
                radius: 12
                color: cardArea.containsMouse ? Qt.darker(ColorResources.cardColor, ColorResources.dark ? 0.85 : 1.04)
                                              : ColorResources.cardColor
                border.color: ColorResources.borderColor

                MouseArea {
                    id: cardArea
                    objectName: "reservationCardArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: cell.customerName + ", " + cell.timeText
                    onClicked: reservations.openDetails(cell.index)
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true

                        Label {
                            objectName: "reservationIdText"
                            Layout.fillWidth: true
                            text: Translations.get("id").toUpperCase() + " " + cell.idText
                            color: ColorResources.textColor
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                        StatusChip {
                            label: cell.statusLabel
                            tint: cell.statusColor
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: Translations.get("reservation_by_name") + " "
                            color: ColorResources.hintColor
                            font.pixelSize: 14
                        }
                        Label {
                            objectName: "reservationNameText"
                            Layout.fillWidth: true
                            text: cell.customerName
                            elide: Text.ElideRight
                            color: ColorResources.textColor
                            font.pixelSize: 14
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: Translations.get("reservation_time") + " "
                            color: ColorResources.hintColor
                            font.pixelSize: 14
                        }
                        Label {
                            objectName: "reservationTimeText"
                            Layout.fillWidth: true
                            text: cell.timeText
                            elide: Text.ElideRight
                            color: ColorResources.textColor
                            font.pixelSize: 14
                        }
                    }
                    Item { Layout.fillHeight: true }
                    CustomButton {
                        objectName: "cardCancelReservationButton"
                        visible: cell.isPending
                        buttonHeight: 36
                        fontSize: 14
                        label: Translations.get("cancel_reservation")
                        backgroundColor: "transparent"
                        borderColor: ColorResources.primaryColor
                        textColor: ColorResources.primaryTextColor
                        callback: () => reservations.cancel(cell.index)
                    }
                }
            }
        }
    }
}
