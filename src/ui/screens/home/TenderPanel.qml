import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// How the order is paid: the method (Cash, Card, Other), and for cash the
// amount tendered with quick amounts and the change due, large, before
// "place order".
ColumnLayout {
    id: root

    required property CheckoutController controller
    readonly property Item tenderedField: tendered

    objectName: "tenderPanel"
    spacing: 6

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
                { key: "cash", label: Translations.get("pay_cash") },
                { key: "card", label: Translations.get("pay_card") },
                { key: "other", label: Translations.get("pay_other") }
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
                checkable: true
                checked: root.controller.paymentMethod === modelData.key
                font.pixelSize: 14
                Material.foreground: checked ? ColorResources.onPrimaryTextColor : ColorResources.primaryTextColor
                background: Rectangle {
                    radius: 18
                    color: methodButton.checked ? ColorResources.primaryColor : "transparent"
                    border.width: methodButton.visualFocus ? 2 : 1
                    border.color: methodButton.visualFocus ? ThemeProvider.focusColor : ColorResources.primaryColor
                }
                Accessible.name: Translations.get("payment_method") + ": " + methodButton.modelData.label
                Accessible.checked: checked
                onClicked: root.controller.paymentMethod = methodButton.modelData.key
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }

    // The cash tendered and, beside it, the change due in large type.
    RowLayout {
        visible: root.controller.isCash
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
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            visible: root.controller.changeText.length > 0
            text: Translations.get("change_due")
            elide: Text.ElideRight
            color: ColorResources.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "changeText"
            visible: root.controller.changeText.length > 0
            text: root.controller.changeText
            color: ColorResources.primaryTextColor
            font.pixelSize: 24
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: Translations.get("change_due") + " " + text
        }
    }

    Flow {
        objectName: "quickAmounts"
        visible: root.controller.isCash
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
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: root.controller.tenderError
        color: ColorResources.dark ? "#FF8A80" : "#C62828"
        font.pixelSize: 13
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
