import QtQuick
import Brimvale.Ui

// A category's icon (50 × 50, tinted); a neutral mark when the file is missing.
Item {
    id: root

    property url source
    property color color: ColorResources.iconColor

    width: 50
    height: 50

    TintedIcon {
        id: icon
        anchors.fill: parent
        visible: ready
        source: root.source
        color: root.color
    }
    PathIcon {
        anchors.centerIn: parent
        visible: !icon.ready
        width: 30
        height: 30
        path: Icons.picture
        color: root.color
        strokeWidth: 1.5
    }
}
