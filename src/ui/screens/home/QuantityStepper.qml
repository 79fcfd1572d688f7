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

    StepButton {
        objectName: "minusButton"
        glyph: "−"
        enabled: root.canDecrease
        Accessible.name: Translations.get("less")
        onClicked: root.decreased()
    }
    Label {
        objectName: "quantityText"
        anchors.verticalCenter: parent.verticalCenter
        // Room for the largest quantity, so the digits never run under a button.
        width: Math.max(28, largest.advanceWidth + 4)
        horizontalAlignment: Text.AlignHCenter
        text: root.quantity
        color: ColorResources.textColor
        font.pixelSize: 16
        font.bold: true
    }
    TextMetrics {
        id: largest
        font.pixelSize: 16
        font.bold: true
        text: "999"
    }
    StepButton {
        objectName: "plusButton"
        glyph: "+"
        Accessible.name: Translations.get("more")
        onClicked: root.increased()
    }
}
