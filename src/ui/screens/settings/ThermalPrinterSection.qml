import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The thermal receipt printer (ESC/POS): how it is connected and where, its
// paper, the cash drawer after cash sales, and a test print.
ColumnLayout {
    id: root

    objectName: "thermalPrinterSection"
    Layout.fillWidth: true
    spacing: 12

    function save() {
        const error = form.save(kindBox.currentIndex, addressField.text)
        if (error === "")
            Messenger.showCustomSnackBar(Translations.get("thermal_printer_saved"), false)
        else
            Messenger.showCustomSnackBar(error, true)
        addressField.text = form.target
        kindBox.currentIndex = form.kind
    }

    ThermalPrinterForm {
        id: form
        till: TillSettings
    }
    ReceiptDesk {
        id: testDesk
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }

    Label {
        text: Translations.get("thermal_printer")
        color: ColorResources.textColor
        font.pixelSize: 16
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ComboBox {
            id: kindBox
            objectName: "thermalKindBox"
            // Wide enough for the longest connection name of every language.
            Layout.preferredWidth: 230
            model: [Translations.get("thermal_off"), Translations.get("thermal_network"),
                Translations.get("thermal_cups_queue"), Translations.get("thermal_usb_device")]
            currentIndex: form.kind
            Accessible.name: Translations.get("thermal_connection")
            // A plain label: the box is chosen from, not typed into.
            contentItem: Label {
                leftPadding: 12
                rightPadding: kindBox.indicator.width + 4
                text: kindBox.displayText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: ColorResources.textColor
                font.pixelSize: 15
                Accessible.ignored: true
            }
            onActivated: (index) => {
                if (index === ThermalPrinterForm.Off || addressField.text !== "")
                    root.save()
                else
                    addressField.forceActiveFocus()
            }
        }
        TextField {
            id: addressField
            objectName: "thermalAddressField"
            Layout.fillWidth: true
            enabled: kindBox.currentIndex !== ThermalPrinterForm.Off
            text: form.target
            placeholderText: form.example(kindBox.currentIndex)
            color: ColorResources.textColor
            font.pixelSize: 15
            Accessible.name: Translations.get("thermal_address")
            onAccepted: root.save()
        }
        CustomButton {
            objectName: "saveThermalPrinterButton"
            Layout.preferredWidth: 120
            label: Translations.get("save")
            callback: () => root.save()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Label {
            text: Translations.get("paper_width")
            color: ColorResources.textColor
            font.pixelSize: 15
        }
        RadioButton {
            objectName: "paper58Button"
            text: Translations.get("paper_58")
            checked: TillSettings.paperWidth === 58
            Accessible.name: Translations.get("paper_width") + " " + text
            onToggled: TillSettings.paperWidth = 58
        }
        RadioButton {
            objectName: "paper80Button"
            text: Translations.get("paper_80")
            checked: TillSettings.paperWidth === 80
            Accessible.name: Translations.get("paper_width") + " " + text
            onToggled: TillSettings.paperWidth = 80
        }
        Item { Layout.fillWidth: true }
        CustomButton {
            objectName: "testPrintButton"
            Layout.preferredWidth: 160
            label: Translations.get("test_print")
            callback: () => testDesk.testPrint()
        }
    }
    Switch {
        objectName: "drawerKickSwitch"
        Layout.fillWidth: true
        text: Translations.get("drawer_kick")
        checked: TillSettings.drawerKick
        enabled: form.kind !== ThermalPrinterForm.Off
        Accessible.name: text
        onToggled: TillSettings.drawerKick = checked
    }
}
