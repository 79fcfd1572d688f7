import QtQuick
import QtQuick.Shapes

// A stroked line icon drawn from an SVG path in a 24 × 24 box.
Item {
    id: root

    property string path
    property color color: "black"
    property real strokeWidth: 2

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        width: 24
        height: 24
        layer.enabled: true
        layer.samples: 4
        transform: Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.path }
        }
    }
}
