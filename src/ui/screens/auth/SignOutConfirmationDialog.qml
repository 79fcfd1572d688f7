import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Asks before signing out; a click outside does not close it.
RoutePopup {
    id: root

    objectName: "signOutConfirmationDialog"
    accessibleName: Translations.get("want_to_sign_out")
    width: 600
    padding: 24
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 10
    }

    SignOutController {
        id: controller
        auth: CustomAuthProvider
        navigator: Navigator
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
                path: Icons.support
                color: ColorResources.scaffoldBackgroundColor
            }
        }
        Label {
            objectName: "signOutQuestion"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Translations.get("want_to_sign_out")
            color: ColorResources.textColor
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        CustomCircularIndicator {
            objectName: "signOutIndicator"
            Layout.alignment: Qt.AlignHCenter
            visible: CustomAuthProvider.isSignOutLoading
        }
        RowLayout {
            visible: !CustomAuthProvider.isSignOutLoading
            Layout.fillWidth: true
            spacing: 16

            CustomButton {
                objectName: "signOutYesButton"
                Layout.preferredWidth: 1
                label: Translations.get("yes")
                callback: () => controller.signOut()
            }
            CustomButton {
                objectName: "signOutNoButton"
                Layout.preferredWidth: 1
                label: Translations.get("no")
                backgroundColor: "transparent"
                borderColor: ColorResources.primaryColor
                textColor: ColorResources.primaryTextColor
                callback: () => Navigator.pop()
            }
        }
    }
}
