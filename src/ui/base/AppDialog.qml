import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The app's one look of a dialog that asks something in place (a void, the
// close of the day): the same card, corners and dim as the navigator's
// dialogs (RoutePopup), its title in the heading style.
Dialog {
    id: root

    modal: true
    anchors.centerIn: Overlay.overlay
    // A screen reader reads the title as the dialog's name.
    onTitleChanged: PopupNames.name(root, root.title)
    Component.onCompleted: PopupNames.name(root, root.title)
    padding: 24
    topPadding: 8
    // The window behind is dimmed with black in both themes.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: ColorResources.cardColor
        radius: 12
    }
    header: Label {
        text: root.title
        visible: root.title.length > 0
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        bottomPadding: 4
        wrapMode: Text.Wrap
        color: ColorResources.textColor
        font.pixelSize: 20
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
