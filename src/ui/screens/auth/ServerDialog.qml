import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The sign-in page's "Server" dialog: where this counter finds its
// restaurant's server. Saving closes it; Escape leaves everything as it was.
RoutePopup {
    id: root

    objectName: "serverDialog"
    accessibleName: Translations.get("server")
    width: Math.min(560, parent ? parent.width - 40 : 560)
    padding: 24

    ColumnLayout {
        width: root.availableWidth
        spacing: 14

        Label {
            objectName: "serverDialogTitle"
            Layout.fillWidth: true
            text: Translations.get("server")
            color: ColorResources.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ServerForm {
            id: form
            Layout.fillWidth: true
            onSaved: {
                Messenger.showCustomSnackBar(form.setup.result, false)
                Navigator.pop()
            }
            Component.onCompleted: form.addressField.forceActiveFocus()
        }
        ActionButton {
            objectName: "closeServerDialogButton"
            Layout.alignment: Qt.AlignRight
            text: Translations.get("close")
            flat: true
            Accessible.name: text
            onClicked: Navigator.pop()
        }
    }
}
