import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// How the order is paid: the method (Cash F5, Card F6, Other F7), and, once
// the cashier chooses cash, the amount tendered with quick amounts and the
// change due, large, before "place order". The method shown is always the
// one the order is paid with.
ColumnLayout {
    id: root

    required property CheckoutController controller
    readonly property Item tenderedField: tendered

    objectName: "tenderPanel"
    spacing: 6

    readonly property bool cashOpen: root.controller.isCash && root.controller.tenderOpen

    // The cashier chose a method: the tender opens, cash with the focus in
    // the amount tendered.
    function choose(key) {
        root.controller.chooseMethod(key)
        if (root.cashOpen)
            tendered.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        Label {
            text: Translations.get("payment_method")
            color: ColorResources.textColor
            font.pixelSize: 15
            Layout.rightMargin: 4
        }
        Repeater {
            model: [
                { key: "cash", label: Translations.get("pay_cash"), shortcut: "F5" },
                { key: "card", label: Translations.get("pay_card"), shortcut: "F6" },
                { key: "other", label: Translations.get("pay_other"), shortcut: "F7" }
            ]
            delegate: Button {
                id: methodButton
                required property var modelData
                objectName: "payMethod_" + modelData.key
                Layout.fillWidth: true
                implicitHeight: 36
                topInset: 0
                bottomInset: 0
                text: modelData.label
                // Not checkable: a second press keeps the method (and the
                // panel that goes with it) instead of leaving none chosen.
                checked: root.controller.paymentMethod === modelData.key
                font.pixelSize: 14
                font.capitalization: Font.MixedCase
                Material.foreground: checked ? ColorResources.onPrimaryTextColor : ColorResources.primaryTextColor
                background: Rectangle {
                    radius: 18
                    color: methodButton.checked ? ColorResources.primaryColor : "transparent"
                    border.width: methodButton.visualFocus ? 2 : 1
                    border.color: methodButton.visualFocus ? ThemeProvider.focusColor : ColorResources.primaryColor
                }
                Accessible.name: Translations.get("payment_method") + ": " + methodButton.modelData.label
                Accessible.checkable: true
                Accessible.checked: checked
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: methodButton.modelData.label + " (" + methodButton.modelData.shortcut + ")"
                onClicked: root.choose(methodButton.modelData.key)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }

    // The cash tendered and, beside it, the change due in large type under
    // its own label (a label beside the amount was cut in narrow panels).
    RowLayout {
        visible: root.cashOpen
        Layout.fillWidth: true
        spacing: 8

        Label {
            text: Translations.get("tendered")
            color: ColorResources.textColor
            font.pixelSize: 15
        }
        TextField {
            id: tendered
            objectName: "tenderedField"
            Layout.preferredWidth: 110
            implicitHeight: 44
            topPadding: 8
            bottomPadding: 8
            placeholderText: root.controller.totalText
            text: root.controller.tenderedText
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,7}([.,][0-9]{0,2})?/ }
            color: ColorResources.textColor
            font.pixelSize: 16
            selectByMouse: true
            Accessible.name: Translations.get("cash_tendered")
            Accessible.description: root.controller.totalText
            onTextEdited: root.controller.tenderedText = text.replace(",", ".")
        }
        Item { Layout.fillWidth: true }
        ColumnLayout {
            visible: root.controller.changeText.length > 0
            spacing: 0

            Label {
                objectName: "changeLabel"
                Layout.alignment: Qt.AlignRight
                text: Translations.get("change_due")
                color: ColorResources.textColor
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "changeText"
                Layout.alignment: Qt.AlignRight
                text: root.controller.changeText
                color: ColorResources.primaryTextColor
                font.pixelSize: 24
                font.weight: Font.Bold
                Accessible.role: Accessible.StaticText
                Accessible.name: Translations.get("change_due") + " " + text
            }
        }
    }

    Flow {
        objectName: "quickAmounts"
        visible: root.cashOpen
        Layout.fillWidth: true
        spacing: 4

        Repeater {
            model: root.controller.quickAmounts
            delegate: Button {
                required property var modelData
                required property int index
                objectName: "quickAmount_" + index
                implicitHeight: 32
                topInset: 0
                bottomInset: 0
                leftPadding: 8
                rightPadding: 8
                flat: true
                font.pixelSize: 13
                font.capitalization: Font.MixedCase
                text: index === 0 ? Translations.get("exact_amount") + " " + modelData.text : modelData.text
                Material.foreground: ColorResources.primaryTextColor
                Accessible.name: Translations.get("cash_tendered") + " " + modelData.text
                onClicked: root.controller.tenderedText = String(modelData.amount)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
    Text {
        objectName: "tenderErrorText"
        visible: root.controller.isCash && root.controller.tenderError.length > 0
                 && (root.controller.tenderOpen || root.controller.tenderedText.length > 0)
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: root.controller.tenderError
        color: ColorResources.dark ? "#FF8A80" : "#C62828"
        font.pixelSize: 13
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
