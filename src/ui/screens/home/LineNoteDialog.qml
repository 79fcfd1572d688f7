import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The note of one cart line ("no onions", an allergy), or of the whole
// order when `lineId` is 0: Enter saves it, an empty note removes it,
// Escape leaves it as it was.
RoutePopup {
    id: root

    property var lineId: 0

    objectName: "lineNoteDialog"
    accessibleName: Translations.get(root.ofOrder ? "order_note" : "line_note")
    width: Math.min(460, parent ? parent.width - 40 : 460)
    padding: 24

    readonly property bool ofOrder: root.lineId === 0

    function save() {
        if (root.ofOrder)
            CartProvider.orderNote = field.text.trim()
        else
            CartProvider.setLineNote(root.lineId, field.text.trim())
        Navigator.pop()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 14

        Label {
            objectName: "lineNoteTitle"
            Layout.fillWidth: true
            text: Translations.get(root.ofOrder ? "order_note" : "line_note")
            color: ColorResources.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        CustomTextField {
            id: field
            objectName: "lineNoteField"
            Layout.fillWidth: true
            focus: true
            hintText: Translations.get("line_note_hint")
            isShowBorder: true
            inputAction: "done"
            maximumLength: 200
            onSubmitted: root.save()
            Component.onCompleted: {
                editor.text = root.ofOrder ? CartProvider.orderNote : CartProvider.lineNote(root.lineId)
                forceActiveFocus()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            CustomButton {
                objectName: "cancelLineNoteButton"
                label: Translations.get("cancel")
                backgroundColor: "transparent"
                borderColor: ColorResources.borderColor
                textColor: ColorResources.textColor
                buttonHeight: 44
                callback: () => Navigator.pop()
            }
            CustomButton {
                objectName: "saveLineNoteButton"
                label: Translations.get("save")
                buttonHeight: 44
                callback: () => root.save()
            }
        }
    }
}
