import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// A page of the dashboard that is not part of this build yet.
Item {
    id: root

    property string titleKey: ""

    objectName: "placeholderPage"

    Label {
        anchors.centerIn: parent
        text: Translations.get(root.titleKey) + " — coming soon"
        color: ColorResources.hintColor
        font.pixelSize: 18
    }
}
