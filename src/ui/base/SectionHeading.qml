import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// The heading of a group of settings or figures.
Label {
    color: ColorResources.primaryTextColor
    font.pixelSize: 19
    font.weight: Font.Bold
    topPadding: 4
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
