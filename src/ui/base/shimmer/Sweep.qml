import QtQuick

// The light band that runs over a placeholder, from top-left to centre-right.
Rectangle {
    id: root

    property real progress: 0
    property color shine: Qt.rgba(1, 1, 1, 0.3)

    width: parent.width * 0.6
    height: parent.height * 2
    x: -width + progress * (parent.width * 0.5 + width)
    y: -parent.height * 0.5 + progress * parent.height * 0.5
    rotation: 20
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "transparent" }
        GradientStop { position: 0.5; color: root.shine }
        GradientStop { position: 1.0; color: "transparent" }
    }
}
