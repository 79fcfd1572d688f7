import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

// The customer fields of the checkout panel and of the reservation form.
Item {
    id: top
    width: 400
    height: 800

    Component { id: buyView; BuyView { width: 400; height: 800 } }
    Component { id: reservationView; ReservationView { width: 400; height: 800 } }

    TestCase {
        name: "CheckoutForms"
        when: windowShown

        function init() {
            CartProvider.resetCartList()
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            for (const ch of text)
                keyClick(ch)
        }

        function test_phonePrefixShowsThePickedDialCode_data() {
            return [
                { tag: "checkout", view: buyView, picker: "checkoutCountryPicker", phone: "customerPhoneField" },
                { tag: "reservation", view: reservationView, picker: "reservationCountryPicker",
                  phone: "reservationPhoneField" }
            ]
        }
        function test_phonePrefixShowsThePickedDialCode(data) {
            const view = createTemporaryObject(data.view, top)
            const picker = findChild(view, data.picker)
            const phone = findChild(view, data.phone)
            phone.editor.text = "612345678"
            const prefix = findChild(phone, "prefixLabel")
            compare(prefix.text, "+44 ")
            picker.selection = "FR"
            compare(prefix.text, "+33 ")
            picker.selection = "+1"
            compare(prefix.text, "+1 ")
            compare(phone.text, "612345678") // the prefix never enters the text
        }
    }
}