import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// The held orders, newest first, each with its time, customer, lines and
// total: one click restores it (the cart in progress is held in its place).
RoutePopup {
    id: root

    objectName: "heldCartsSheet"
    accessibleName: Translations.get("held_orders_title")
    width: Math.min(560, parent ? parent.width - 40 : 560)
    padding: 20

    HeldCartsModel {
        id: held
        keeper: CartKeeper
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Translations.get("held_orders_title")
                color: ColorResources.textColor
                font.pixelSize: 20
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RoundButton {
                objectName: "closeHeldButton"
                flat: true
                Accessible.name: Translations.get("close")
                onClicked: Navigator.pop()
                contentItem: PathIcon { path: Icons.close; color: ColorResources.textColor }
            }
        }
        CustomDivider { Layout.fillWidth: true }

        Label {
            visible: list.count === 0
            text: Translations.get("no_held_orders")
            color: ColorResources.greyTextColor
        }
        ListView {
            id: list
            objectName: "heldCartsList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 420)
            clip: true
            spacing: 8
            model: held
            focus: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Component.onCompleted: if (count > 0) currentIndex = 0

            delegate: FocusScope {
                id: entry

                required property var heldId
                required property string heldAt
                required property string customerName
                required property string amountText
                required property int lineCount
                required property int index

                width: ListView.view.width - 8
                implicitHeight: entryRow.implicitHeight

                RowLayout {
                id: entryRow
                anchors.fill: parent
                spacing: 8

                AbstractButton {
                    id: restore
                    objectName: "restoreHeld_" + entry.heldId
                    Layout.fillWidth: true
                    implicitHeight: 56
                    focus: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: Translations.get("restore") + " " + entry.heldAt + " " + entry.customerName + " "
                                     + entry.amountText
                    onClicked: {
                        CartKeeper.restoreHeld(entry.heldId)
                        Navigator.pop()
                    }

                    background: Rectangle {
                        radius: 10
                        color: restore.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                        // The row Enter takes back is marked, also when the list opened by a click.
                        border.color: restore.activeFocus ? ThemeProvider.focusColor : ColorResources.borderColor
                        border.width: restore.activeFocus ? 2 : 1
                    }
                    contentItem: RowLayout {
                        spacing: 12

                        Label {
                            Layout.leftMargin: 12
                            text: entry.heldAt
                            color: ColorResources.textColor
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Label {
                            Layout.fillWidth: true
                            text: (entry.customerName.length > 0 ? entry.customerName + " · " : "")
                                  + Translations.get(entry.lineCount === 1 ? "held_line" : "held_lines").arg(entry.lineCount)
                            elide: Text.ElideRight
                            color: ColorResources.textColor
                            font.pixelSize: 14
                        }
                        Label {
                            Layout.rightMargin: 12
                            text: entry.amountText
                            color: ColorResources.primaryTextColor
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                    }
                }
                ActionButton {
                    objectName: "deleteHeld_" + entry.heldId
                    text: Translations.get("delete")
                    flat: true
                    Material.foreground: ColorResources.dark ? "#FF8A80" : "#C62828"
                    Accessible.name: text + " " + entry.heldAt
                    onClicked: CartKeeper.deleteHeld(entry.heldId)
                }
                }
            }
        }
    }
}
