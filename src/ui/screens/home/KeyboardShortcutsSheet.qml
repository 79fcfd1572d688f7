import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The selling page's keys, one per row: the key on the left, what it does.
RoutePopup {
    id: root

    objectName: "keyboardShortcutsSheet"
    accessibleName: Translations.get("keyboard_shortcuts")
    width: Math.min(560, parent ? parent.width - 40 : 560)
    padding: 24

    readonly property var rows: [
        { key: "F1", text: "shortcut_help" },
        { key: "F2", text: "shortcut_search" },
        { key: "↑ ↓ ← →", text: "shortcut_arrows" },
        { key: Translations.get("key_enter"), text: "shortcut_enter" },
        { key: Translations.get("key_escape"), text: "shortcut_escape" },
        { key: "F4", text: "shortcut_customer" },
        { key: "F5", text: "shortcut_pay_cash" },
        { key: "F6", text: "shortcut_pay_card" },
        { key: "F7", text: "shortcut_pay_other" },
        { key: "F8", text: "shortcut_hold" },
        { key: "F9", text: "shortcut_place_order" },
        { key: "F10", text: "shortcut_print_last" },
        { key: "F11", text: "shortcut_fullscreen" },
        { key: "+ / −", text: "shortcut_quantity" },
        { key: Translations.get("key_delete"), text: "shortcut_remove_line" },
        { key: Translations.get("key_ctrl") + "+Z", text: "shortcut_undo" },
        { key: Translations.get("key_space"), text: "shortcut_dialog_keys" },
        { key: Translations.get("key_ctrl") + "+" + Translations.get("key_enter"), text: "shortcut_dialog_add" }
    ]

    ColumnLayout {
        width: root.availableWidth
        spacing: 10

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Translations.get("keyboard_shortcuts")
                color: ColorResources.textColor
                font.pixelSize: 20
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RoundButton {
                id: close
                objectName: "closeShortcutsButton"
                flat: true
                focus: true
                Accessible.name: Translations.get("close")
                onClicked: Navigator.pop()
                contentItem: PathIcon { path: Icons.close; color: ColorResources.textColor }
            }
        }
        CustomDivider { Layout.fillWidth: true }

        GridLayout {
            objectName: "shortcutRows"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 18
            rowSpacing: 8

            Repeater {
                model: root.rows

                delegate: Label {
                    required property var modelData
                    Layout.row: index
                    Layout.column: 0
                    Layout.alignment: Qt.AlignTop
                    required property int index
                    text: modelData.key
                    color: ColorResources.primaryTextColor
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    font.family: "monospace"
                }
            }
            Repeater {
                model: root.rows

                delegate: Label {
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: Translations.get(modelData.text)
                    color: ColorResources.textColor
                    font.pixelSize: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.rows[index].key + ": " + text
                }
            }
        }
    }
}
