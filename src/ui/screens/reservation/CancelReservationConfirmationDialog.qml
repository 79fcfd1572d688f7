import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Asks before cancelling a reservation; a click outside does not close it.
RoutePopup {
    id: root

    property var reservation
    property bool openedFromList: true

    objectName: "cancelReservationConfirmationDialog"
    accessibleName: Translations.get("want_to_cancel_reservation")
    width: 300
    padding: 24
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 10
    }

    ReservationController {
        id: controller
        reservation: root.reservation
        openedFromList: root.openedFromList
        reservations: ReservationProvider
        theme: ThemeProvider
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
    }

    contentItem: ColumnLayout {
        spacing: 20

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 64
            height: 64
            radius: 32
            color: ColorResources.primaryColor

            PathIcon {
                anchors.centerIn: parent
                width: 34
                height: 34
                path: Icons.close
                color: "white"
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Translations.get("want_to_cancel_reservation")
            color: ColorResources.textColor
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        CustomCircularIndicator {
            objectName: "cancelReservationIndicator"
            Layout.alignment: Qt.AlignHCenter
            visible: controller.cancelling
        }
        RowLayout {
            visible: !controller.cancelling
            Layout.fillWidth: true
            spacing: 12

            CustomButton {
                objectName: "cancelReservationYesButton"
                Layout.preferredWidth: 1
                buttonHeight: 44
                label: Translations.get("yes")
                backgroundColor: "transparent"
                borderColor: ColorResources.primaryColor
                textColor: ColorResources.primaryTextColor
                callback: () => controller.confirmCancel()
            }
            CustomButton {
                objectName: "cancelReservationNoButton"
                Layout.preferredWidth: 1
                buttonHeight: 44
                label: Translations.get("no")
                callback: () => Navigator.pop()
            }
        }
    }
}
