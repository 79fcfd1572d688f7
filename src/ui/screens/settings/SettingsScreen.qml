import QtQuick
import QtQuick.Layouts
import Brimvale.Ui

// Settings: download everything again, or sign out.
Item {
    id: root

    property string titleKey: "settings"

    objectName: "settingsScreen"

    Rectangle {
        anchors.fill: parent
        color: ColorResources.secondaryScaffoldBackgroundColor
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: 600
        spacing: 20

        CustomButton {
            objectName: "updateAppInfoButton"
            label: "Update App Info"
            callback: () => Navigator.replace("LoadingScreen")
        }
        CustomButton {
            objectName: "logoutButton"
            label: "Logout"
            isSignOutIcon: true
            callback: () => Navigator.showDialog("SignOutConfirmationDialog")
        }
    }
}
