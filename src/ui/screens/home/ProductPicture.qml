import QtQuick
import Brimvale.Ui

// A catalogue picture from its local file. When the file is missing or
// cannot be read: the name's initials on a colour of its own (made from the
// whole name, so products with the same initials still look apart), or a
// neutral picture icon when there is no name.
Item {
    id: root

    property url source
    property string name
    // Shown instead when `source` cannot be loaded.
    property url fallbackSource
    property real radius: 8

    property bool sourceFailed: false
    onSourceChanged: sourceFailed = false

    // Initials of the first two words ("Chocolate Brownie": CB).
    readonly property string initials: {
        const words = root.name.trim().split(/\s+/).filter(w => w.length > 0)
        let out = ""
        for (const word of words) {
            const letter = word.match(/[\p{L}\p{N}]/u)
            if (letter)
                out += letter[0].toUpperCase()
            if (out.length === 2)
                break
        }
        return out
    }
    // A hue from the whole name; light and dark tones per theme.
    readonly property real hue: {
        let hash = 0
        for (let i = 0; i < root.name.length; ++i)
            hash = (hash * 31 + root.name.charCodeAt(i)) % 3600
        return hash / 3600
    }

    Rectangle {
        objectName: "pictureStandIn"
        anchors.fill: parent
        radius: root.radius
        color: root.initials.length > 0
               ? Qt.hsla(root.hue, 0.45, ColorResources.dark ? 0.30 : 0.85, 1)
               : (ColorResources.dark ? "#34373c" : "#eef0f3")
        visible: picture.status !== Image.Ready

        Text {
            objectName: "pictureInitials"
            visible: root.initials.length > 0
            anchors.centerIn: parent
            text: root.initials
            color: ColorResources.dark ? Qt.hsla(root.hue, 0.5, 0.85, 1) : Qt.hsla(root.hue, 0.6, 0.25, 1)
            font.pixelSize: Math.max(10, Math.min(parent.width, parent.height) * 0.32)
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        PathIcon {
            visible: root.initials.length === 0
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
