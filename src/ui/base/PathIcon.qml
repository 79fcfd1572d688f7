import QtQuick

// A stroked line icon drawn from an SVG path in a 24 × 24 box. Drawn once
// per path, colour and size by the icon provider and shared from the pixmap
// cache: a grid of tiles with the same icon costs one texture.
Item {
    id: root

    property string path
    property color color: "black"
    property real strokeWidth: 2

    implicitWidth: 24
    implicitHeight: 24

    Image {
        anchors.fill: parent
        visible: root.path.length > 0 && root.width > 0 && root.height > 0
        source: visible ? "image://pathicon/" + encodeURIComponent(root.color.toString()) + "/"
                          + root.strokeWidth + "/" + encodeURIComponent(root.path) : ""
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.height * Screen.devicePixelRatio)
        cache: true
        smooth: true
        Accessible.ignored: true
    }
}
