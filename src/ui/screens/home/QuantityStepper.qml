import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Minus, the quantity in bold, plus.
Row {
    id: root

    property int quantity: 1
    property bool canDecrease: true

    signal decreased()
    signal increased()

    spacing: 6

    RoundButton {
        objectName: "minusButton"
        width: 34
        height: 34
        flat: true
        enabled: root.canDecrease
        Accessible.name: "Less"
        onClicked: root.decreased()
        contentItem: PathIcon { path: Icons.minus; color: ColorResources.textColor }
    }
    Label {
        objectName: "quantityText"
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        horizontalAlignment: Text.AlignHCenter
        text: root.quantity
        color: ColorResources.textColor
        font.pixelSize: 16
        font.bold: true
    }
    RoundButton {
        objectName: "plusButton"
        width: 34
        height: 34
        flat: true
        Accessible.name: "More"
        onClicked: root.increased()
        contentItem: PathIcon { path: Icons.plus; color: ColorResources.textColor }
    }
}
