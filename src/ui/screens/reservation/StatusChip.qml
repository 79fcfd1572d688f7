import QtQuick
import QtQuick.Controls

// A reservation's status: its label in the status colour on that colour at 20 %.
Rectangle {
    id: root

    required property string label
    required property color tint

    objectName: "statusChip"
    implicitWidth: chipLabel.implicitWidth + 20
    implicitHeight: 26
    radius: 13
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.2)

    Label {
        id: chipLabel
        objectName: "statusChipLabel"
        anchors.centerIn: parent
        text: root.label
        color: root.tint
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
