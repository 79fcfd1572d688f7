import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Asks for the reason of a void and its confirmation.
AppDialog {
    id: root

    signal confirmed(string reason)

    objectName: "voidOrderDialog"
    focus: true
    width: Math.min(460, (parent ? parent.width : 460) - 40)
    title: Translations.get("void_order")
    closePolicy: Popup.CloseOnEscape
    // A screen reader reads the title as the dialog's name.
    onTitleChanged: PopupNames.name(root, root.title)
    Component.onCompleted: PopupNames.name(root, root.title)

    onOpened: {
        reasonField.text = ""
        reasonField.forceActiveFocus()
    }

    function confirm() {
        if (reasonField.text.trim().length === 0)
            return
        root.close()
        root.confirmed(reasonField.text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: Translations.get("void_confirm")
            wrapMode: Text.Wrap
            color: ColorResources.textColor
        }
        TextField {
            id: reasonField
            objectName: "voidReasonField"
            Layout.fillWidth: true
            placeholderText: Translations.get("void_reason")
            maximumLength: 200
            color: ColorResources.textColor
            Accessible.name: Translations.get("void_reason")
            onAccepted: root.confirm()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "voidCancelButton"
                text: Translations.get("cancel")
                flat: true
                Accessible.name: text
                onClicked: root.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            ActionButton {
                objectName: "voidConfirmButton"
                kind: "danger"
                text: Translations.get("void_order")
                highlighted: true
                enabled: reasonField.text.trim().length > 0
                Accessible.name: text
                onClicked: root.confirm()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
