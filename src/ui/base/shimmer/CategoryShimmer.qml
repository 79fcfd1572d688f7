import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Placeholder for the category bar while categories load.
ListView {
    id: root

    property real sweep
    readonly property color block: ColorResources.dark ? "#3a3a3a" : "#e6e6e6"

    objectName: "categoryShimmer"
    model: 55
    spacing: 16
    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    Accessible.name: Translations.get("loading_categories")

    NumberAnimation on sweep {
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
    }

    delegate: Item {
        width: ListView.view.width
        height: 66

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6

            Rectangle {
                width: 50
                height: 50
                radius: 10
                color: root.block
                clip: true
                Sweep { progress: root.sweep; shine: Qt.rgba(1, 1, 1, 0.3) }
            }
            Rectangle {
                width: 50
                height: 10
                radius: 3
                color: root.block
                clip: true
                Sweep { progress: root.sweep; shine: Qt.rgba(1, 1, 1, 0.3) }
            }
        }
    }
}
