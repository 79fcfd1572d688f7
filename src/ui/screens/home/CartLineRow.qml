import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// One cart line: picture, name, its chosen options and price, and its
// quantity stepper. A tap elsewhere on the row edits the line in the details
// dialog. The selected line is the one the +, − and Delete keys change.
AbstractButton {
    id: row

    required property var lineId
    required property string name
    required property url image
    required property string priceText
    required property int quantity
    required property string optionsText
    required property string note
    // The options and the note, on the line under the name.
    readonly property string detailText: optionsText + (optionsText.length > 0 && note.length > 0 ? " · " : "")
                                         + (note.length > 0 ? "“" + note + "”" : "")
    property bool selected: false
    // Where the stepper's changes go (they can be undone).
    required property CartEditor editor

    signal chosen()
    signal noteWanted()

    objectName: "cartLine_" + lineId
    // A long name takes a second line; the row grows with it.
    height: Math.max(65, implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: name + (detailText.length > 0 ? " (" + detailText + ")" : "") + ", " + quantity + ", " + priceText
    Accessible.selected: selected
    onClicked: {
        row.chosen()
        actions.editLine(lineId)
    }
    onActiveFocusChanged: if (activeFocus) row.chosen()

    HomeController {
        id: actions
        selling: SellingState
        products: ProductProvider
        cart: CartProvider
        navigator: Navigator
    }

    background: Rectangle {
        radius: 10
        color: row.selected ? Qt.rgba(ColorResources.primaryColor.r, ColorResources.primaryColor.g,
                                      ColorResources.primaryColor.b, ColorResources.dark ? 0.16 : 0.08)
                            : row.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.06) : "transparent"
        border.color: ThemeProvider.focusColor
        border.width: row.visualFocus ? 2 : 0
    }

    contentItem: RowLayout {
        spacing: 10

        ProductPicture {
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            source: row.image
            name: row.name
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: row.detailText.length > 0 ? 1 : 4

            Label {
                objectName: "lineNameText"
                Layout.fillWidth: true
                text: row.name
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                lineHeight: 0.95
                font.pixelSize: 14
                color: ColorResources.textColor
            }
            Label {
                objectName: "lineOptionsText"
                visible: row.detailText.length > 0
                Layout.fillWidth: true
                text: row.detailText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ColorResources.greyTextColor
                font.pixelSize: 12
            }
            // The price, and the line's note button beside it: the name keeps
            // the width of the row for itself.
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    objectName: "linePriceText"
                    Layout.fillWidth: true
                    text: row.priceText
                    color: ColorResources.primaryTextColor
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "lineNoteButton"
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 24
                    padding: 2
                    Accessible.name: Translations.get("line_note") + ", " + row.name
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Translations.get("line_note")
                    onClicked: {
                        row.chosen()
                        row.noteWanted()
                    }
                    contentItem: PathIcon {
                        path: Icons.edit
                        color: row.note.length > 0 ? ColorResources.primaryTextColor : ColorResources.greyTextColor
                    }
                }
            }
        }
        QuantityStepper {
            objectName: "lineStepper"
            quantity: row.quantity
            onDecreased: {
                row.chosen()
                row.editor.decrease(row.lineId)
            }
            onIncreased: {
                row.chosen()
                if (!row.editor.increase(row.lineId))
                    Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
            }
        }
    }
}
