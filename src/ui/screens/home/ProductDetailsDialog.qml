import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Choose the variants and the quantity of a product with attributes (or of
// an edited cart line) and add it to the cart.
RoutePopup {
    id: root

    property var productId: 0
    property var lineId: 0

    objectName: "productDetailsDialog"
    accessibleName: details.productName.length > 0 ? details.productName : Translations.get("product_details")
    width: 600
    padding: 20
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 12
    }

    ProductDetailsController {
        id: details
        productId: root.productId
        lineId: root.lineId
        products: ProductProvider
        selling: SellingState
        cart: CartProvider
        navigator: Navigator
    }

    // After construction, not inside it. The focus then goes to the first
    // group of options (its chosen row when a line is edited).
    Timer {
        interval: 0
        running: true
        onTriggered: {
            details.open()
            root.focusGroup(0)
        }
    }

    // The rows of group `a` (a block of the repeater below).
    function rowCountOf(block) { return block ? block["rowCount"] : 0 }
    function rowOf(block, v) { return block["rowAt"](v) }

    // The focus to group `a`: its first chosen row, else its first row;
    // past the last group, the add bar.
    function focusGroup(a) {
        if (a >= blockRepeater.count || a < 0) {
            addBar.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        const block = blockRepeater.itemAt(a)
        if (root.rowCountOf(block) === 0) {
            root.focusGroup(a + 1)
            return
        }
        let target = 0
        for (let v = 0; v < root.rowCountOf(block); ++v) {
            if (details.isChosen(a, v)) {
                target = v
                break
            }
        }
        root.rowOf(block, target).forceActiveFocus(Qt.TabFocusReason)
    }

    // Up and Down move through the rows of every group in turn.
    function step(a, v, delta) {
        let block = blockRepeater.itemAt(a)
        v += delta
        while (block && (v < 0 || v >= root.rowCountOf(block))) {
            a += delta
            block = blockRepeater.itemAt(a)
            if (block)
                v = delta > 0 ? 0 : root.rowCountOf(block) - 1
        }
        if (block)
            root.rowOf(block, v).forceActiveFocus(Qt.TabFocusReason)
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        // Ctrl+Enter adds from anywhere in the dialog (the keys the rows
        // leave come up here).
        Keys.onPressed: (event) => {
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
                details.add()
                event.accepted = true
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                text: details.productName
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ColorResources.textColor
                font.pixelSize: 20
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RoundButton {
                objectName: "closeDetailsButton"
                width: 36
                height: 36
                flat: true
                Accessible.name: Translations.get("close")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("close_esc")
                onClicked: Navigator.pop()
                contentItem: PathIcon { path: Icons.close; color: ColorResources.textColor }
            }
        }

        CustomCircularIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: details.restoring
        }

        FormScrollView {
            id: attributeArea
            objectName: "attributeArea"
            visible: !details.restoring
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(blocks.implicitHeight, root.parent ? root.parent.height - 260 : 500)

            ColumnLayout {
                id: blocks
                width: attributeArea.availableWidth
                spacing: 16

                Repeater {
                    id: blockRepeater
                    model: details.attributes

                    delegate: ColumnLayout {
                        id: block

                        required property var modelData
                        required property int index
                        readonly property int rowCount: rowRepeater.count

                        function rowAt(v) { return rowRepeater.itemAt(v) }

                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            objectName: "attributeTitle"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: block.modelData.name + " :"
                            color: ColorResources.textColor
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Repeater {
                            id: rowRepeater
                            model: block.modelData.variants

                            // The whole row chooses: its label, its price
                            // or its selector, by click, Space or Enter.
                            delegate: AbstractButton {
                                id: variantRow

                                required property var modelData
                                required property int index
                                readonly property bool chosen: details.selectionRevision >= 0
                                                               && details.isChosen(block.index, variantRow.index)
                                readonly property bool single: block.modelData.selectionType === "single"

                                objectName: "variantRow"
                                Layout.fillWidth: true
                                implicitHeight: Math.max(40, implicitContentHeight + 8)
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: single ? Accessible.RadioButton : Accessible.CheckBox
                                Accessible.name: modelData.label + " " + modelData.extraText
                                Accessible.checkable: true
                                Accessible.checked: chosen
                                onClicked: details.toggle(block.index, variantRow.index)
                                Keys.onUpPressed: root.step(block.index, variantRow.index, -1)
                                Keys.onDownPressed: root.step(block.index, variantRow.index, 1)
                                Keys.onTabPressed: root.focusGroup(block.index + 1)
                                Keys.onBacktabPressed: root.focusGroup(Math.max(0, block.index - 1))

                                background: Rectangle {
                                    radius: 8
                                    color: variantRow.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                                    border.color: ThemeProvider.focusColor
                                    border.width: variantRow.visualFocus ? 2 : 0
                                }
                                contentItem: RowLayout {

                                    Label {
                                        Layout.fillWidth: true
                                        Layout.leftMargin: 6
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        text: variantRow.modelData.label
                                        color: ColorResources.textColor
                                        font.pixelSize: 15
                                    }
                                    Label {
                                        objectName: "variantExtraText"
                                        text: variantRow.modelData.extraText
                                        color: ColorResources.textColor
                                        font.pixelSize: 14
                                    }
                                    RadioButton {
                                        objectName: "variantSelector"
                                        visible: variantRow.single
                                        checkable: false
                                        checked: variantRow.chosen
                                        focusPolicy: Qt.NoFocus
                                        Accessible.ignored: true
                                        onClicked: variantRow.clicked()
                                    }
                                    CheckBox {
                                        objectName: "variantSelector"
                                        visible: !variantRow.single
                                        checkable: false
                                        checked: variantRow.chosen
                                        focusPolicy: Qt.NoFocus
                                        Accessible.ignored: true
                                        onClicked: variantRow.clicked()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            AbstractButton {
                id: addBar
                objectName: "addItemBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                enabled: details.available
                opacity: enabled ? 1 : 0.55
                Accessible.name: details.available ? Translations.get("add_item") + ", " + details.totalText
                                                   : Translations.get("product_not_available")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("add_item") + " (Ctrl+Enter)"
                onClicked: details.add()
                Keys.onBacktabPressed: root.focusGroup(blockRepeater.count - 1)

                background: Rectangle {
                    radius: 25
                    color: ColorResources.primaryColor
                    opacity: addBar.down ? 0.85 : 1
                    border.color: ThemeProvider.focusColor
                    border.width: addBar.visualFocus ? 2 : 0
                }
                contentItem: RowLayout {
                    Label {
                        Layout.leftMargin: 16
                        Layout.fillWidth: true
                        text: details.available ? Translations.get("add_item") : Translations.get("product_not_available")
                        color: ColorResources.onPrimaryTextColor
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "dialogTotalText"
                        Layout.rightMargin: 16
                        visible: details.available
                        text: Translations.get("total_price") + ": " + details.totalText
                        color: ColorResources.onPrimaryTextColor
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
            }
            QuantityStepper {
                objectName: "dialogStepper"
                quantity: details.quantity
                canDecrease: details.quantity > 1
                onDecreased: details.decrease()
                onIncreased: {
                    if (!details.increase())
                        Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
                }
            }
        }
    }
}
