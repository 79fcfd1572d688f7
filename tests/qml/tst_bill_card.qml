import QtQuick
import QtTest
import Brimvale.Ui

// A bill card at the width the bills page gives it at each till size: every
// label, value and the phone number whole, and all of it inside the card.
Item {
    id: top
    width: 400
    height: 300

    Component {
        id: card
        BillCard {
            customerName: "Alexandra Montgomery-Smith"
            customerPhone: "+447700900123"
            orderIdText: "#100123"
            amountText: "£1,234.56"
            taxText: "£205.76"
            variantsText: "£34.25"
            itemsCountText: "12"
            dateText: "14 Dec 2026, 02:05 PM"
        }
    }

    TestCase {
        name: "BillCard"
        when: windowShown

        // The bills grid's cell less its gap: 4 columns below 1440, 5 above.
        function test_everythingFitsWhole_data() {
            return [
                { tag: "1024x768", width: Math.floor((1024 - 25) / 4) - 15 },
                { tag: "1280x800", width: Math.floor((1280 - 25) / 4) - 15 },
                { tag: "1440x900", width: Math.floor((1440 - 25) / 5) - 15 },
                { tag: "1920x1080", width: Math.floor((1920 - 25) / 5) - 15 }
            ]
        }
        function test_everythingFitsWhole(data) {
            const bill = createTemporaryObject(card, top, { width: data.width })
            waitForItemPolished(findChild(bill, "billRow_order_date").parent)
            const whole = ["billCustomerPhone"]
            for (const key of ["order_amount", "tax_amount", "total_variants", "items_count", "order_date"])
                whole.push("billKey_" + key, "billValue_" + key)
            for (const name of whole) {
                const label = findChild(bill, name)
                verify(!label.truncated, name + " is cut at " + data.width)
                const box = label.mapToItem(bill, 0, 0, label.width, label.height)
                verify(box.x >= 0 && box.x + box.width <= bill.width + 0.5, name + " leaves the card sideways")
                verify(box.y + box.height <= bill.height, name + " falls below the card")
            }
        }
    }
}
