import QtQuick
import QtQuick.Layouts
import Brimvale.Ui

// Dashed line across the available width: one 5-wide dash per 10 pixels,
// spread with equal gaps from edge to edge.
Item {
    id: root

    property real dashHeight: 1
    readonly property int dashCount: Math.max(0, Math.floor(width / 10))

    implicitHeight: dashHeight
    Layout.fillWidth: true

    Repeater {
        model: root.dashCount
        delegate: Rectangle {
            required property int index
            width: 5
            height: root.dashHeight
            color: ColorResources.textColor
            x: root.dashCount > 1 ? index * (root.width - 5) / (root.dashCount - 1) : 0
        }
    }
}
