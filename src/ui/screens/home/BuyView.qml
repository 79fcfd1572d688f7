import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// The "buy" tab: the optional customer, the cart lines, the totals, the
// payment and "place order". The lines scroll between the fields and the
// totals, so the total and "place order" stay in view however long the cart
// and the newest line is always shown. The customer fields fold behind
// "Customer" (F4) unless they hold something; the tender opens when the
// cashier chooses a method.
Item {
    id: root

    objectName: "buyView"

    // The success view of a placed order closed, or the cart was held: the
    // next sale can start.
    signal saleDone()
    // Text typed on the success view, for the next sale's search.
    signal typedAhead(string text)

    CheckoutController {
        id: checkout
        objectName: "checkoutController"
        cart: CartProvider
        orders: OrderProvider
        navigator: Navigator
        messenger: Messenger
        clock: Clock
        till: TillSettings
        onReceiptWanted: (orderId, openDrawer) => receipts.printSale(orderId, openDrawer)
        onDrawerWanted: receipts.openDrawer()
        onTypedAhead: (text) => root.typedAhead(text)
        onFieldsCleared: {
            root.customerOpen = false
            root.saleDone()
        }
    }
    ReceiptDesk {
        id: receipts
        orders: OrderProvider
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }
    CartLinesModel {
        id: lines
        cart: CartProvider
        // A new line becomes the selected one; a selected line that went
        // leaves the selection to the last line.
        onCountChanged: {
            if (count > root.knownCount) {
                root.selectedLineId = lineIdAt(count - 1)
                showNewest.restart()
            } else if (rowOf(root.selectedLineId) < 0) {
                root.selectedLineId = count > 0 ? lineIdAt(count - 1) : 0
            }
            root.knownCount = count
        }
    }
    CartEditor {
        id: cartEditor
        cart: CartProvider
        onUndoOffered: (message) => root.undoMessageId = Messenger.showActionSnackBar(message, Translations.get("undo"))
    }
    Connections {
        target: Messenger
        function onActionTriggered(id) {
            if (id === root.undoMessageId)
                cartEditor.undo()
        }
    }

    // The newest line comes into view once the list has laid it out.
    Timer {
        id: showNewest
        interval: 0
        onTriggered: if (cartList.count > 0) cartList.positionViewAtEnd()
    }

    // The customer fields are shown while opened (F4, "Customer") or filled.
    property bool customerOpen: false
    readonly property bool customerShown: customerOpen || CartProvider.customerName.length > 0
                                          || CartProvider.customerPhone.length > 0

    // The line the +, − and Delete keys change.
    property real selectedLineId: 0
    property int knownCount: 0
    property int undoMessageId: 0

    function changeSelected(increase) {
        if (root.selectedLineId === 0)
            return
        if (increase) {
            if (!cartEditor.increase(root.selectedLineId))
                Messenger.showCustomSnackBar(Translations.get("quantity_limit"), true)
        } else {
            cartEditor.decrease(root.selectedLineId)
        }
    }
    function removeSelected() {
        if (root.selectedLineId !== 0)
            cartEditor.remove(root.selectedLineId)
    }
    function undo() { return cartEditor.undo() }
    function placeOrder() {
        if (checkout.hasLines && !checkout.placing)
            checkout.placeCartOrder()
    }
    // Holds the cart (F8) and starts a new one.
    function hold() {
        if (!checkout.hasLines || CartKeeper.busy)
            return
        if (CartKeeper.hold()) {
            Messenger.showCustomSnackBar(Translations.get("order_held"), false)
            root.customerOpen = false
            root.saleDone()
        }
    }
    function showHeld() { Navigator.showDialog("HeldCartsSheet") }
    function editSelectedNote() {
        if (root.selectedLineId !== 0)
            Navigator.showDialog("LineNoteDialog", { lineId: root.selectedLineId })
    }

    // The fields show the cart's customer and note: typed into the cart,
    // and filled from it when a held or kept cart comes back or a sale ends.
    function showCartFields() {
        if (nameField.text !== CartProvider.customerName)
            nameField.editor.text = CartProvider.customerName
        if (phoneField.text !== CartProvider.customerPhone)
            phoneField.editor.text = CartProvider.customerPhone
    }
    Connections {
        target: CartProvider
        function onChanged() { root.showCartFields() }
    }
    Component.onCompleted: showCartFields()
    function printLast() { receipts.printLast(checkout.lastOrderId) }
    function focusCustomer() {
        root.customerOpen = true
        nameField.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    // F5, F6, F7: the order is paid in cash, by card or otherwise.
    function chooseMethod(key) {
        if (checkout.hasLines)
            tender.choose(key)
    }

    // Tab from the phone number goes on to the cart's first line.
    function firstCartLine() {
        if (cartList.count === 0)
            return null
        cartList.positionViewAtBeginning()
        return cartList.itemAtIndex(0)
    }

    // Tighter on a short window, so that four cart lines, the totals and
    // "place order" all stay in view.
    readonly property bool compact: root.height < 760

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: root.compact ? 10 : 20
        anchors.bottomMargin: root.compact ? 10 : 16
        spacing: root.compact ? 6 : 14

        RowLayout {
            Layout.fillWidth: true

            Button {
                id: customerToggle
                objectName: "customerToggle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                flat: true
                topInset: 0
                bottomInset: 0
                leftPadding: 4
                implicitHeight: 32
                checkable: false
                Accessible.name: Translations.get("customer_info")
                Accessible.description: root.customerShown ? "" : Translations.get("shortcut_customer") + " (F4)"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("customer_info") + " (F4)"
                onClicked: {
                    if (root.customerShown && !root.customerOpen)
                        return // filled fields stay shown
                    root.customerOpen = !root.customerOpen
                    if (root.customerOpen)
                        nameField.forceActiveFocus(Qt.TabFocusReason)
                }
                contentItem: RowLayout {
                    spacing: 6
                    PathIcon {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        path: root.customerShown ? Icons.expandLess : Icons.expandMore
                        color: ColorResources.textColor
                    }
                    Label {
                        objectName: "customerInfoTitle"
                        Layout.fillWidth: true
                        text: Translations.get("customer_info")
                        elide: Text.ElideRight
                        color: ColorResources.textColor
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                }
            }
            ToolButton {
                objectName: "orderNoteButton"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                padding: 4
                Accessible.name: Translations.get("order_note")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("order_note")
                onClicked: Navigator.showDialog("LineNoteDialog", { lineId: 0 })
                contentItem: PathIcon {
                    path: Icons.edit
                    color: CartProvider.orderNote.length > 0 ? ColorResources.primaryTextColor : ColorResources.greyTextColor
                }
            }
            ActionButton {
                objectName: "heldCartsButton"
                visible: CartKeeper.heldCount > 0
                text: Translations.get("held_orders").arg(CartKeeper.heldCount)
                flat: true
                topInset: 0
                bottomInset: 0
                implicitHeight: 32
                Material.foreground: ColorResources.primaryTextColor
                Accessible.name: text
                onClicked: root.showHeld()
            }
        }
        CustomTextField {
            id: nameField
            objectName: "customerNameField"
            visible: root.customerShown
            hintText: Translations.get("customer_name")
            inputType: "name"
            isShowBorder: true
            nextFocus: phoneField
            maximumLength: checkout.maxNameLength
            onChanged: (value) => CartProvider.customerName = value
        }
        Text {
            objectName: "customerNameLimitText"
            visible: root.customerShown && nameField.limitReached
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: Translations.get("customer_name_too_long").arg(checkout.maxNameLength)
            color: ColorResources.dark ? "#FF8A80" : "#C62828"
            font.pixelSize: 13
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Rectangle {
            objectName: "phoneBox"
            visible: root.customerShown
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            radius: 25
            color: "transparent"
            border.color: ColorResources.borderColor
            border.width: 1

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                spacing: 0

                CountryCodePicker {
                    id: picker
                    objectName: "checkoutCountryPicker"
                    selection: checkout.dialCode
                    onCountryPicked: (dialCode) => checkout.dialCode = dialCode
                }
                CustomTextField {
                    id: phoneField
                    objectName: "customerPhoneField"
                    Layout.fillWidth: true
                    hintText: Translations.get("customer_phone")
                    inputType: "phone"
                    dialCode: checkout.dialCode
                    inputAction: "done"
                    tabFocus: () => root.firstCartLine()
                    backtabFocus: nameField
                    onChanged: (value) => CartProvider.customerPhone = value
                }
            }
        }
        // The order's note, set in its dialog (the pencil above): one line
        // while there is one.
        Label {
            id: noteText
            objectName: "orderNoteText"
            visible: CartProvider.orderNote.length > 0
            Layout.fillWidth: true
            text: Translations.get("order_note") + ": “" + CartProvider.orderNote + "”"
            elide: Text.ElideRight
            maximumLineCount: 1
            color: ColorResources.greyTextColor
            font.pixelSize: 13
            Accessible.name: text
        }
        CustomDivider { Layout.fillWidth: true }

        RowLayout {
            visible: checkout.hasLines
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Translations.get("order_details")
                color: ColorResources.textColor
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            ActionButton {
                objectName: "holdCartButton"
                text: Translations.get("hold")
                flat: true
                topInset: 0
                bottomInset: 0
                implicitHeight: 36
                enabled: !CartKeeper.busy
                Material.foreground: ColorResources.primaryTextColor
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Translations.get("shortcut_hold") + " (F8)"
                onClicked: root.hold()
            }
            ActionButton {
                objectName: "resetCartButton"
                text: Translations.get("reset")
                flat: true
                topInset: 0
                bottomInset: 0
                implicitHeight: 36
                Material.foreground: ColorResources.primaryTextColor
                Accessible.name: text
                onClicked: cartEditor.reset()
            }
        }

        // The lines take the room left between the fields and the totals.
        ListView {
            id: cartList
            objectName: "cartLines"
            visible: checkout.hasLines
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 65
            clip: true
            spacing: root.compact ? 4 : 10
            model: lines
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { objectName: "cartLinesScrollBar" }

            delegate: CartLineRow {
                width: ListView.view ? ListView.view.width - 8 : 0
                editor: cartEditor
                selected: lineId === root.selectedLineId
                onChosen: root.selectedLineId = lineId
                onNoteWanted: Navigator.showDialog("LineNoteDialog", { lineId: lineId })
            }
        }
        Item {
            visible: !checkout.hasLines
            Layout.fillHeight: true
        }

        ColumnLayout {
            objectName: "cartSection"
            visible: checkout.hasLines
            Layout.fillWidth: true
            readonly property bool compact: root.compact
            spacing: compact ? 6 : 14

            CustomDivider { Layout.fillWidth: true }

            GridLayout {
                objectName: "cartTotals"
                Layout.fillWidth: true
                columns: 2
                rowSpacing: parent.compact ? 2 : 8

                Label { text: Translations.get("items_price"); color: ColorResources.textColor; Layout.fillWidth: true }
                Label { objectName: "itemsPriceText"; Layout.alignment: Qt.AlignRight; text: checkout.itemsPriceText; color: ColorResources.textColor }
                Label { text: Translations.get("extras"); color: ColorResources.textColor; Layout.fillWidth: true }
                Label { objectName: "extrasText"; Layout.alignment: Qt.AlignRight; text: checkout.extrasText; color: ColorResources.textColor }
                Label { text: Translations.get("discount"); color: ColorResources.textColor; Layout.fillWidth: true }
                Label { objectName: "discountText"; Layout.alignment: Qt.AlignRight; text: checkout.discountText; color: ColorResources.textColor }
                // The tax is inside the total: its own row makes the rows add up.
                Label { text: Translations.get("tax_amount"); color: ColorResources.textColor; Layout.fillWidth: true }
                Label { objectName: "taxText"; Layout.alignment: Qt.AlignRight; text: checkout.taxText; color: ColorResources.textColor }
                CustomDivider { Layout.columnSpan: 2; Layout.fillWidth: true }
                Label {
                    text: Translations.get("total_amount")
                    color: ColorResources.primaryTextColor
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "totalAmountText"
                    Layout.alignment: Qt.AlignRight
                    text: checkout.totalText
                    color: ColorResources.primaryTextColor
                    font.weight: Font.DemiBold
                }
            }

            TenderPanel {
                id: tender
                Layout.fillWidth: true
                controller: checkout
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: root.compact ? 44 : 50

                CustomCircularIndicator {
                    objectName: "placingIndicator"
                    anchors.centerIn: parent
                    visible: checkout.placing
                }
                CustomButton {
                    objectName: "placeOrderButton"
                    anchors.fill: parent
                    visible: !checkout.placing
                    label: Translations.get("place_order")
                    callback: () => root.placeOrder()
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Translations.get("place_order") + " (F9)"
                }
            }
        }
    }
}
