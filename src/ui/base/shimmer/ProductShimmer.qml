import QtQuick
import Brimvale.Ui

// Placeholder for the product grid: 50 cards in 4 columns, only as tall as it needs.
Grid {
    id: root

    property real sweep
    readonly property color block: ColorResources.dark ? "#3a3a3a" : "#e6e6e6"
    readonly property real cardWidth: width > 0 ? (width - (columns - 1) * columnSpacing) / columns : 180

    objectName: "productShimmer"
    columns: 4
    columnSpacing: 15
    rowSpacing: 15
    Accessible.name: Translations.get("loading_products")

    NumberAnimation on sweep {
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
    }

    Repeater {
        model: 50

        Rectangle {
            width: root.cardWidth
            height: 200
            radius: 15
            color: ColorResources.cardColor
            clip: true

            Column {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10

                Rectangle { width: parent.width; height: 120; radius: 10; color: root.block }
                Rectangle { width: 100; height: 15; radius: 4; color: root.block }
                Rectangle { width: 70; height: 15; radius: 4; color: root.block }
            }
            Sweep { progress: root.sweep; shine: Qt.rgba(1, 1, 1, 0.3) }
        }
    }
}
