import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One reservation in full, from the bottom of the window; a pending one can
// be cancelled from here.
RoutePopup {
    id: root

    property var reservation

    objectName: "reservationDetailsBottomSheet"
    accessibleName: Translations.get("reservation_details")
    isBottomSheet: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    height: Math.min(parent.height * 0.85, implicitHeight)
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 20
        // Only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    ReservationController {
        id: details
        reservation: root.reservation
        openedFromList: false
        reservations: ReservationProvider
        theme: ThemeProvider
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
    }

    component DetailRow: RowLayout {
        id: detailRow

        required property string key
        property string value

        Layout.fillWidth: true
        spacing: 8

        Label {
            text: Translations.get(detailRow.key) + " "
            color: ColorResources.hintColor
            font.pixelSize: 15
        }
        Label {
            objectName: "detail_" + detailRow.key
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: detailRow.value
            elide: Text.ElideRight
            color: ColorResources.textColor
            font.pixelSize: 15
        }
    }

    Flickable {
        width: root.availableWidth
        height: Math.min(sheet.implicitHeight, root.availableHeight)
        implicitWidth: root.availableWidth
        implicitHeight: sheet.implicitHeight
        contentHeight: sheet.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: sheet
            width: parent.width
            spacing: 14

            RowLayout {
                Layout.fillWidth: true

                Label {
                    Layout.fillWidth: true
                    text: Translations.get("reservation_details")
                    color: ColorResources.textColor
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "closeSheetButton"
                    Accessible.name: Translations.get("close")
                    onClicked: Navigator.pop()
                    contentItem: Item {
                        PathIcon {
                            anchors.centerIn: parent
                            path: Icons.close
                            color: ColorResources.textColor
                        }
                    }
                }
            }

            DetailRow { key: "id"; value: details.idText }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: Translations.get("status") + " "
                    color: ColorResources.hintColor
                    font.pixelSize: 15
                }
                StatusChip {
                    label: details.statusLabel
                    tint: details.statusColor
                }
            }
            DetailRow { key: "reservation_by_name"; value: details.name }
            DetailRow { key: "phone"; value: details.phone }
            DetailRow { key: "reservation_time"; value: details.timeText }
            DetailRow { key: "capacity"; value: details.guestsText }

            ColumnLayout {
                objectName: "specialRequestsBlock"
                visible: details.specialRequests.length > 0
                Layout.fillWidth: true
                spacing: 6

                Label {
                    text: Translations.get("special_requests") + " "
                    color: ColorResources.hintColor
                    font.pixelSize: 15
                }
                TextArea {
                    objectName: "specialRequestsText"
                    Accessible.name: Translations.get("special_requests")
                    Layout.fillWidth: true
                    Layout.preferredHeight: 5 * 22 + 16
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: details.specialRequests
                    color: ColorResources.textColor
                    font.pixelSize: 15
                    background: Rectangle {
                        radius: 10
                        color: ColorResources.dark ? "#2a2d31" : "#f1f3f5"
                    }
                }
            }

            CustomButton {
                objectName: "sheetCancelReservationButton"
                visible: details.isPending
                label: Translations.get("cancel_reservation")
                backgroundColor: "transparent"
                borderColor: ColorResources.primaryColor
                textColor: ColorResources.primaryTextColor
                callback: () => details.askToCancel()
            }
        }
    }
}
