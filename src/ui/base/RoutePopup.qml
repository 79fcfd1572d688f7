import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Base of every dialog and bottom sheet the navigator opens.
Popup {
    id: root

    property string routeName
    property bool isBottomSheet: false
    property bool popped: false
    // What assistive technology reads as the dialog's name (its heading).
    // The popup's own item carries it: a popup is no item itself.
    property string accessibleName

    function _nameItem() {
        PopupNames.name(root, root.accessibleName)
    }
    onAccessibleNameChanged: _nameItem()
    onContentItemChanged: _nameItem()
    Component.onCompleted: _nameItem()

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // The window behind is dimmed with black in both themes.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    x: isBottomSheet ? 0 : Math.round((parent.width - width) / 2)
    y: isBottomSheet ? parent.height - height : Math.round((parent.height - height) / 2)
    width: isBottomSheet ? parent.width : implicitWidth
    background: Rectangle {
        color: ColorResources.cardColor
        radius: root.isBottomSheet ? 0 : 12
    }
}
