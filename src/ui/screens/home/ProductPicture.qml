import QtQuick
import Brimvale.Ui

// A catalogue picture from its local file; a neutral placeholder when the
// file is missing or cannot be read.
Item {
    id: root

    property url source
    property real radius: 8

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: ColorResources.dark ? "#34373c" : "#eef0f3"
        visible: picture.status !== Image.Ready

        PathIcon {
            objectName: "picturePlaceholder"
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height) * 0.4
            height: width
            path: Icons.picture
            color: ColorResources.hintColor
            strokeWidth: 1.5
        }
    }

    Image {
        id: picture
        anchors.fill: parent
        source: root.source
        // Decoded at the size shown: a full grid stays light on memory.
        sourceSize.width: Math.max(64, Math.ceil(root.width))
        sourceSize.height: Math.max(64, Math.ceil(root.height))
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
}
