import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimvale.Ui

// The app's one button look, in four kinds, every label in sentence case:
// "primary" (filled pill in the primary colour: the action of a screen),
// "secondary" (outlined pill: another action), "quiet" (text only: a small
// action beside content) and "danger" (outlined in red: what cannot be
// undone or ends something). A flat button is quiet, a highlighted one
// primary, any other secondary, unless `kind` says otherwise.
Button {
    id: control

    property string kind: flat ? "quiet" : highlighted ? "primary" : "secondary"
    readonly property color dangerColor: ColorResources.dark ? "#FF8A80" : "#C62828"
    readonly property color accent: kind === "danger" ? dangerColor : ColorResources.primaryTextColor
    readonly property color labelColor: kind === "primary" ? ColorResources.onPrimaryTextColor : accent

    implicitHeight: kind === "quiet" ? 36 : 40
    topInset: 0
    bottomInset: 0
    leftPadding: kind === "quiet" ? 8 : 16
    rightPadding: kind === "quiet" ? 8 : 16
    font.pixelSize: 14
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase
    Accessible.name: text

    background: Rectangle {
        implicitHeight: control.implicitHeight
        radius: height / 2
        color: control.kind === "primary" ? ColorResources.primaryColor
               : control.down || control.hovered ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.10)
               : "transparent"
        opacity: control.enabled ? 1 : 0.45
        border.width: control.visualFocus ? 2 : (control.kind === "secondary" || control.kind === "danger" ? 1 : 0)
        border.color: control.visualFocus ? ThemeProvider.focusColor : control.accent
    }
    contentItem: Label {
        text: control.text
        font: control.font
        color: control.labelColor
        opacity: control.enabled ? 1 : 0.6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
