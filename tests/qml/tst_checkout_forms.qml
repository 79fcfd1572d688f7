import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

// The customer fields of the checkout panel and of the reservation form, and
// the reservation form's hour picker.
Item {
    id: top
    width: 400
    height: 800

    Component { id: buyView; BuyView { width: 400; height: 800 } }
    Component { id: reservationView; ReservationView { width: 400; height: 800 } }
    Component { id: hourDialog; HourPickerDialog {} }
    Component { id: spyComponent; SignalSpy {} }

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

        // A customer name takes 100 characters; more, typed or pasted, is cut
        // and the form says why until the name is shorter again.
        function test_customerNameTakesAtMost100Characters_data() {
            return [
                { tag: "checkout, typed", view: buyView, name: "customerNameField",
                  message: "customerNameLimitText", pasted: false },
                { tag: "checkout, pasted", view: buyView, name: "customerNameField",
                  message: "customerNameLimitText", pasted: true },
                { tag: "reservation, typed", view: reservationView, name: "reservationNameField",
                  message: "reservationNameLimitText", pasted: false },
                { tag: "reservation, pasted", view: reservationView, name: "reservationNameField",
                  message: "reservationNameLimitText", pasted: true }
            ]
        }
        function test_customerNameTakesAtMost100Characters(data) {
            const view = createTemporaryObject(data.view, top)
            const name = findChild(view, data.name)
            const message = findChild(view, data.message)
            verify(!message.visible)
            name.editor.text = "n".repeat(100)
            compare(name.text.length, 100)
            verify(!message.visible) // exactly the limit is fine
            if (data.pasted) {
                name.editor.text = ""
                name.editor.insert(0, "w".repeat(314))
                compare(name.text, "w".repeat(100))
            } else {
                name.forceActiveFocus()
                name.editor.cursorPosition = 100
                keyClick("x")
                compare(name.text, "n".repeat(100))
            }
            compare(name.editor.text.length, 100)
            verify(name.limitReached)
            // Shown with its form (the reservation form hides while offline).
            compare(message.visible, message.parent.visible)
            compare(message.Accessible.role, Accessible.AlertMessage)
            name.forceActiveFocus()
            name.editor.cursorPosition = 100
            keyClick(Qt.Key_Backspace)
            compare(name.text.length, 99)
            verify(!message.visible)
        }

        // The mouse wheel turns the hour wheel, one hour a notch; AM or PM
        // stays as the cashier chose it, whichever way the wheel goes.
        function test_hourWheelKeepsTheHalfOfTheDay_data() {
            return [
                { tag: "4 pm, three notches down", openedAt: 16, notches: -3, hour: 7, chosen: 19 },
                { tag: "11 am, two notches down past 12", openedAt: 11, notches: -2, hour: 1, chosen: 1 },
                { tag: "1 pm, two notches up past 12", openedAt: 13, notches: 2, hour: 11, chosen: 23 },
                { tag: "9 pm, three notches down to 12", openedAt: 21, notches: -3, hour: 12, chosen: 12 }
            ]
        }
        function test_hourWheelKeepsTheHalfOfTheDay(data) {
            const dialog = createTemporaryObject(hourDialog, top)
            dialog.openNow()
            tryCompare(dialog, "opened", true)
            const picker = findChild(dialog.contentItem, "hourPicker")
            const wheel = findChild(dialog.contentItem, "hourWheel")
            picker.openAtHour(data.openedAt)
            wheel.currentIndex = picker.initialIndex()
            const am = picker.isAM
            const step = data.notches < 0 ? -120 : 120
            for (let i = 0; i < Math.abs(data.notches); ++i)
                mouseWheel(wheel, wheel.width / 2, wheel.height / 2, 0, step)
            compare(picker.selectedHour, data.hour)
            compare(picker.isAM, am)
            const spy = createTemporaryObject(spyComponent, top, { target: dialog, signalName: "hourChosen" })
            mouseClick(findChild(dialog.contentItem, "hourOkButton"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.chosen)
        }
    }
}
