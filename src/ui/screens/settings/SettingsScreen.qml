import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Settings, in sections: the counter (language, currency sign, default
// payment method, full screen), receipts and printers, the server, the day's
// report, and the account (download everything again, sign out). The page
// scrolls when the window is shorter than its sections.
Item {
    id: root

    property string titleKey: "settings"

    objectName: "settingsScreen"

    Rectangle {
        anchors.fill: parent
        color: ColorResources.secondaryScaffoldBackgroundColor
    }

    // A new language makes the pages again, in its texts; this page stays open.
    Connections {
        target: Translations
        function onReloaded() { Navigator.replace("DashboardScreen") }
    }

    FormScrollView {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48

        ColumnLayout {
            id: column
            x: Math.round((scroller.availableWidth - width) / 2)
            y: 24
            width: Math.min(600, scroller.availableWidth - 48)
            spacing: 20

            SectionHeading { objectName: "counterSection"; text: Translations.get("settings_counter") }
            Label {
                text: Translations.get("language")
                color: ColorResources.textColor
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            ComboBox {
                id: languageBox
                objectName: "languageBox"
                Layout.fillWidth: true
                model: Translations.languages()
                textRole: "name"
                valueRole: "code"
                Accessible.name: Translations.get("language")
                // A plain label: the box is chosen from, not typed into.
                contentItem: Label {
                    leftPadding: 12
                    rightPadding: languageBox.indicator.width + 4
                    text: languageBox.displayText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    color: ColorResources.textColor
                    font.pixelSize: 15
                    Accessible.ignored: true
                }
                Component.onCompleted: currentIndex = Math.max(0, indexOfValue(Translations.languageCode))
                onActivated: Translations.choose(currentValue)
            }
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
                ActionButton {
                    objectName: "saveCurrencyButton"
                    Layout.preferredWidth: 160
                    text: Translations.get("save")
                    onClicked: currencyRow.saveSign()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Label {
                    text: Translations.get("default_payment_method")
                    color: ColorResources.textColor
                    font.pixelSize: 16
                }
                ComboBox {
                    id: methodBox
                    objectName: "defaultPaymentMethodBox"
                    Layout.fillWidth: true
                    model: [
                        { key: "cash", name: Translations.get("pay_cash") },
                        { key: "card", name: Translations.get("pay_card") },
                        { key: "other", name: Translations.get("pay_other") }
                    ]
                    textRole: "name"
                    valueRole: "key"
                    currentIndex: Math.max(0, indexOfValue(TillSettings.paymentMethod))
                    Accessible.name: Translations.get("default_payment_method")
                    contentItem: Label {
                        leftPadding: 12
                        rightPadding: methodBox.indicator.width + 4
                        text: methodBox.displayText
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: ColorResources.textColor
                        font.pixelSize: 15
                        Accessible.ignored: true
                    }
                    onActivated: TillSettings.paymentMethod = currentValue
                }
            }
            Switch {
                objectName: "fullScreenSwitch"
                Layout.fillWidth: true
                text: Translations.get("full_screen")
                checked: TillSettings.fullScreen
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: "F11"
                onToggled: TillSettings.fullScreen = checked
            }
            CustomDivider { Layout.fillWidth: true }
            SectionHeading { objectName: "receiptsSection"; text: Translations.get("receipts") }
            Switch {
                objectName: "printAfterSaleSwitch"
                Layout.fillWidth: true
                text: Translations.get("print_after_sale")
                checked: TillSettings.printAfterSale
                Accessible.name: text
                onToggled: TillSettings.printAfterSale = checked
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                ReceiptDesk { id: desk }

                Label {
                    text: Translations.get("receipt_printer")
                    color: ColorResources.textColor
                    font.pixelSize: 16
                }
                ComboBox {
                    id: printerBox
                    objectName: "receiptPrinterBox"
                    Layout.fillWidth: true
                    // The first entry leaves the choice to the print dialog.
                    model: desk.printerChoices(Translations.get("ask_every_time"))
                    currentIndex: Math.max(0, printerBox.find(TillSettings.receiptPrinter))
                    Accessible.name: Translations.get("receipt_printer")
                    // A plain label: the box is chosen from, not typed into.
                    contentItem: Label {
                        leftPadding: 12
                        rightPadding: printerBox.indicator.width + 4
                        text: printerBox.displayText
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: ColorResources.textColor
                        font.pixelSize: 15
                        Accessible.ignored: true
                    }
                    onActivated: (index) => TillSettings.receiptPrinter = index === 0 ? "" : printerBox.textAt(index)
                }
            }
            ThermalPrinterSection { Layout.fillWidth: true }
            CustomDivider { Layout.fillWidth: true }
            SectionHeading { objectName: "serverSection"; text: Translations.get("server") }
            ServerForm {
                objectName: "settingsServerForm"
                Layout.fillWidth: true
            }
            CustomDivider { Layout.fillWidth: true }
            SectionHeading { objectName: "daySection"; text: Translations.get("settings_day") }
            ActionButton {
                objectName: "dayReportButton"
                Layout.fillWidth: true
                text: Translations.get("day_report")
                onClicked: Navigator.push("DayReportScreen")
            }
            CustomDivider { Layout.fillWidth: true }
            SectionHeading { objectName: "accountSection"; text: Translations.get("settings_account") }
            // Download everything again: an action of its own, outlined.
            CustomButton {
                objectName: "updateAppInfoButton"
                label: Translations.get("update_app_info")
                backgroundColor: "transparent"
                borderColor: ColorResources.primaryTextColor
                textColor: ColorResources.primaryTextColor
                callback: () => Navigator.replace("LoadingScreen")
            }
            // Signing out ends the till's session: the danger colours.
            CustomButton {
                objectName: "logoutButton"
                label: Translations.get("logout")
                isSignOutIcon: true
                backgroundColor: ColorResources.dark ? "#B3261E" : "#C62828"
                textColor: "white"
                callback: () => Navigator.showDialog("SignOutConfirmationDialog")
            }
        }
    }
}
