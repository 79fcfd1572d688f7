import QtQuick
import Brimvale.Ui

// A catalogue picture from its local file; a neutral placeholder when the
// file is missing or cannot be read.
Item {
    id: root

    property url source
    // Shown instead when `source` cannot be loaded.
    property url fallbackSource
    property real radius: 8

    property bool sourceFailed: false
    onSourceChanged: sourceFailed = false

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
        source: root.sourceFailed ? root.fallbackSource : root.source
        onStatusChanged: if (status === Image.Error && !root.sourceFailed && ("" + root.fallbackSource).length > 0)
                             root.sourceFailed = true
        // Decoded at the size shown: a full grid stays light on memory.
        sourceSize.width: Math.max(64, Math.ceil(root.width))
        sourceSize.height: Math.max(64, Math.ceil(root.height))
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
}
