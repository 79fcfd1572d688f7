import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Settings: the currency sign of every amount, download everything again, or sign out.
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

        RowLayout {
            id: currencyRow
            objectName: "currencyRow"
            Layout.fillWidth: true
            spacing: 12

            function saveSign() {
                if (CurrencySetting.choose(signField.text))
                    Messenger.showCustomSnackBar(Translations.get("currency_sign_saved"), false)
                else
                    Messenger.showCustomSnackBar(Translations.get("currency_sign_invalid"), true)
                signField.text = CurrencySetting.sign
            }

            Label {
                text: Translations.get("currency_sign")
                color: ColorResources.textColor
                font.pixelSize: 16
            }
            TextField {
                id: signField
                objectName: "currencySignField"
                Layout.preferredWidth: 90
                text: CurrencySetting.sign
                maximumLength: 3
                horizontalAlignment: Text.AlignHCenter
                color: ColorResources.textColor
                font.pixelSize: 16
                Accessible.name: Translations.get("currency_sign")
                onAccepted: currencyRow.saveSign()
            }
            Item { Layout.fillWidth: true }
            CustomButton {
                objectName: "saveCurrencyButton"
                Layout.preferredWidth: 160
                label: Translations.get("save")
                callback: () => currencyRow.saveSign()
            }
        }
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
