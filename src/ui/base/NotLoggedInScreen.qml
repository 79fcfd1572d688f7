import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Shown where a page needs a signed-in user.
Item {
    id: root

    objectName: "notLoggedInScreen"

    Column {
        anchors.centerIn: parent
        spacing: 12

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Translations.get("guest_mode")
            color: ColorResources.textColor
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Translations.get("now_you_are_in_guest_mode")
            color: ColorResources.textColor
            opacity: 0.6
            font.pixelSize: 14
        }
        CustomButton {
            objectName: "guestLoginButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            buttonHeight: 40
            label: Translations.get("login")
            callback: () => Navigator.replace("LoginScreen")
        }
    }
}
