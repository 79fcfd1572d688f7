import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimvale.Ui

// Centred, endlessly turning spinner in the primary colour.
Item {
    implicitWidth: 48
    implicitHeight: 48

    BusyIndicator {
        anchors.centerIn: parent
        running: true
        Material.accent: ColorResources.primaryColor
        Accessible.name: Translations.get("loading")
    }
}
