import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The back-end this counter talks to: its address, an optional file of the
// certificate authority that signed the server's certificate, "Test
// connection" and "Save". Used by the sign-in page's "Server" dialog and by
// the settings.
ColumnLayout {
    id: root

    readonly property alias setup: setup
    readonly property alias addressField: addressField
    property string caFile: setup.caFile

    signal saved()

    spacing: 10

    ServerSetup {
        id: setup
        onSaved: root.saved()
    }

    Label {
        Layout.fillWidth: true
        text: Translations.get("server_address")
        color: ColorResources.textColor
        font.pixelSize: 15
    }
    CustomTextField {
        id: addressField
        objectName: "serverAddressField"
        Layout.fillWidth: true
        hintText: "https://pos.example.com"
        isShowBorder: true
        radius: 10
        inputAction: "done"
        maximumLength: 300
        Accessible.name: Translations.get("server_address")
        onSubmitted: setup.test(addressField.text, root.caFile)
        Component.onCompleted: editor.text = setup.address
    }

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: Translations.get("server_ca_file")
        color: ColorResources.textColor
        font.pixelSize: 15
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Label {
            objectName: "serverCaFileText"
            Layout.fillWidth: true
            text: root.caFile.length > 0 ? root.caFile : Translations.get("server_ca_file_none")
            color: root.caFile.length > 0 ? ColorResources.textColor : ColorResources.greyTextColor
            font.pixelSize: 14
            elide: Text.ElideMiddle
            Accessible.name: Translations.get("server_ca_file") + ": " + text
        }
        ActionButton {
            objectName: "chooseCaFileButton"
            text: Translations.get("choose_file")
            flat: true
            Accessible.name: Translations.get("server_ca_file") + " " + text
            onClicked: caChooser.chooseOpenFile(Translations.get("server_ca_file"),
                                                [Translations.get("certificate_files") + " (*.pem *.crt *.cer)",
                                                 Translations.get("all_files") + " (*)"])
        }
        ActionButton {
            objectName: "clearCaFileButton"
            visible: root.caFile.length > 0
            text: Translations.get("clear")
            flat: true
            Accessible.name: Translations.get("server_ca_file") + " " + text
            onClicked: root.caFile = ""
        }
    }
    FileChooser {
        id: caChooser
        objectName: "caFileChooser"
        messenger: Messenger
        onChosen: path => root.caFile = path
    }

    Label {
        objectName: "serverOverriddenNote"
        Layout.fillWidth: true
        visible: setup.overridden
        text: Translations.get("server_overridden")
        color: ColorResources.greyTextColor
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 6
        spacing: 12

        CustomButton {
            objectName: "testServerButton"
            Layout.fillWidth: true
            label: Translations.get("test_connection")
            backgroundColor: "transparent"
            borderColor: ColorResources.borderColor
            textColor: ColorResources.textColor
            buttonHeight: 44
            callback: setup.testing ? null : () => setup.test(addressField.text, root.caFile)
        }
        CustomButton {
            objectName: "saveServerButton"
            Layout.fillWidth: true
            label: Translations.get("save")
            buttonHeight: 44
            callback: () => setup.save(addressField.text, root.caFile)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        visible: setup.result.length > 0

        BusyIndicator {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: setup.testing
            running: visible
        }
        Label {
            objectName: "serverResultText"
            Layout.fillWidth: true
            text: setup.result
            color: setup.resultIsError ? ColorResources.errorFillColor : (setup.testing ? ColorResources.textColor : ColorResources.successTextColor)
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
