import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// A round minus or plus button of the quantity stepper.
AbstractButton {
    id: root

    property string glyph: "+"

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: width / 2
        color: root.down ? Qt.rgba(0.5, 0.5, 0.5, 0.25) : (root.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent")
        border.color: root.visualFocus ? ThemeProvider.focusColor : ColorResources.borderColor
        border.width: root.visualFocus ? 2 : 1
        opacity: root.enabled ? 1 : 0.4
    }
    contentItem: Label {
        text: root.glyph
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.enabled ? ColorResources.textColor : ColorResources.hintColor
        font.pixelSize: 18
        font.bold: true
    }
}
