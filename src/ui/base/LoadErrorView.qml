import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// A load that failed: why, and "Try again", which asks for it once more.
ColumnLayout {
    id: root

    required property string message

    signal retry()

    spacing: 12

    Label {
        objectName: "loadErrorText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message
        color: ColorResources.textColor
        font.pixelSize: 16
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    CustomButton {
        objectName: "retryButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: false
        Layout.preferredWidth: 180
        width: 180
        buttonHeight: 44
        label: Translations.get("try_again")
        callback: () => root.retry()
    }
}
