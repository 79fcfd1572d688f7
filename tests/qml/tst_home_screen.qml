import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

// The selling page over a small catalogue (seeded by the test runner):
// grid columns, tile prices, the details dialog, the checkout panel and
// typing without a focused field.
Item {
    id: top
    width: 1440
    height: 900

    Component { id: home; HomeScreen { width: 1440; height: 900 } }
    Component { id: details; ProductDetailsDialog { productId: 1 } }
    Component { id: dashboard; DashboardScreen {} }

    // The navigator's dialogs open over the test window as over the app's.
    OverlayHost {
        id: overlays
        parentItem: top
    }
    Connections {
        target: Navigator
        function onPopped(kind) { if (kind !== Navigator.Page) overlays.closeTop() }
        function onDialogShown(name, args) { overlays.show(name, args, false) }
        function onBottomSheetShown(name, args) { overlays.show(name, args, true) }
    }

    // The bar above the pages takes 64; the selling page has the rest.
    function tillSizes() {
        return [
            { tag: "1024x768", width: 1024, height: 768 },
            { tag: "1280x800", width: 1280, height: 800 },
            { tag: "1440x900", width: 1440, height: 900 },
            { tag: "1920x1080", width: 1920, height: 1080 }
        ]
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        // The selling page lies on the dashboard, as in the app: a dialog
        // over it can be closed.
        // The window's shortcuts answer only in the active window.
        function initTestCase() {
            Navigator.setHome("DashboardScreen")
            top.Window.window.requestActivate()
            tryVerify(() => top.Window.window.active, 5000, "the test window is active")
        }

        function init() {
            // Whatever a failed case left open goes first.
            while (overlays.open.length > 0)
                Navigator.pop()
            CartProvider.resetCartList()
            CartProvider.clearCustomer()
            SellingState.saveCategoryId(1)
        }

        // The grid has the page less the category bar (140), the right
        // panel (400) and its own margins (20 + 5); 1440 and wider take 5 columns.
        function test_gridColumns_data() {
            return [
                { tag: "1024", width: 1024, columns: 4, gridWidth: 459, cellWidth: 114, tileWidth: 99 },
                { tag: "1280", width: 1280, columns: 4, gridWidth: 715, cellWidth: 178, tileWidth: 163 },
                { tag: "1439", width: 1439, columns: 4, gridWidth: 874, cellWidth: 218, tileWidth: 203 },
                { tag: "1440", width: 1440, columns: 5, gridWidth: 875, cellWidth: 175, tileWidth: 160 },
                { tag: "1920", width: 1920, columns: 5, gridWidth: 1355, cellWidth: 271, tileWidth: 256 }
            ]
        }
        function test_gridColumns(data) {
            const page = createTemporaryObject(home, top, { windowWidth: data.width, width: data.width })
            compare(page.columns, data.columns)
            const grid = findChild(page, "productGrid")
            compare(grid.width, data.gridWidth)
            compare(grid.cellWidth, data.cellWidth)
            compare(grid.cellHeight, 215)
            // The columns fit the grid: no tile is cut at the right.
            verify(data.columns * grid.cellWidth <= grid.width)
            const burger = tile(page, 1)
            compare(burger.width, data.tileWidth)
            compare(burger.height, 200)
            compare(findChild(page, "categoryBar").width, 140)
            compare(findChild(page, "rightPanel").width, 400)
        }

        function tile(page, id) {
            tryVerify(() => findChild(page, "productTile_" + id) !== null)
            return findChild(page, "productTile_" + id)
        }

        function test_tilePrices() {
            const page = createTemporaryObject(home, top)
            const burger = tile(page, 1)
            verify(burger)
            compare(findChild(burger, "priceText").text, "£9")
            compare(findChild(burger, "oldPriceText").text, "£10")
            verify(findChild(burger, "oldPriceText").visible)
            verify(findChild(burger, "oldPriceText").font.strikeout)
            const tea = tile(page, 2)
            compare(findChild(tea, "priceText").text, "£4")
            verify(!findChild(tea, "oldPriceText").visible)
            verify(!findChild(page, "productTile_3")) // another category
        }

        function test_emptyCategoryShowsNoData() {
            const page = createTemporaryObject(home, top)
            SellingState.saveCategoryId(99)
            tryVerify(() => findChild(page, "noProductsView").visible)
            SellingState.saveCategoryId(1)
            verify(!findChild(page, "noProductsView").visible)
        }

        function test_detailsDialogSelectorsAndStepper() {
            SellingState.search("") // keeps the category's list
            const dialog = createTemporaryObject(details, top)
            dialog.open()
            tryVerify(() => findChild(dialog.contentItem, "dialogTotalText") !== null)
            const total = findChild(dialog.contentItem, "dialogTotalText")
            tryCompare(total, "text", "Total price: £9")
            const stepper = findChild(dialog.contentItem, "dialogStepper")
            const minus = findChild(stepper, "minusButton")
            const plus = findChild(stepper, "plusButton")
            verify(!minus.enabled) // stops at 1
            mouseClick(minus)
            compare(findChild(stepper, "quantityText").text, "1")
            mouseClick(plus)
            compare(findChild(stepper, "quantityText").text, "2")
            verify(minus.enabled)
            compare(total.text, "Total price: £18")
        }

        function test_checkoutPanel() {
            const page = createTemporaryObject(home, top)
            const section = findChild(page, "cartSection")
            verify(!section.visible) // an empty cart shows no totals and no button
            const name = findChild(page, "customerNameField")
            name.editor.text = "Ann"
            mouseClick(tile(page, 2))
            mouseClick(tile(page, 2))
            compare(CartProvider.lineCount, 2)
            verify(section.visible)
            compare(findChild(page, "itemsPriceText").text, "£8")
            compare(findChild(page, "totalAmountText").text, "£8")
            // The tax has its row between the discount and the total.
            const tax = findChild(page, "taxText")
            compare(tax.text, "(+) £0")
            verify(tax.visible)
            verify(tax.y > findChild(page, "discountText").y && tax.y < findChild(page, "totalAmountText").y)
            mouseClick(findChild(page, "resetCartButton"))
            compare(CartProvider.lineCount, 0)
            verify(!section.visible)
            compare(name.text, "Ann") // reset keeps the customer
        }

        // The customer fields fold away until F4 opens them; Tab then walks
        // the form in its order: the name, the phone number, then the cart;
        // typed digits never reach the menu's search.
        function test_tabFollowsTheCheckoutForm() {
            const page = createTemporaryObject(home, top)
            mouseClick(tile(page, 2))
            // The line's row is made by its list's delegate: Tab can reach it
            // only once it stands in the list.
            const lines = findChild(page, "cartLines")
            tryVerify(() => CartProvider.lineCount === 1 && lines.count === 1 && lines.itemAtIndex(0)
                            && lines.itemAtIndex(0).visible, 5000, "the cart line is shown")
            const name = findChild(page, "customerNameField")
            const phone = findChild(page, "customerPhoneField")
            const search = findChild(page, "searchField")
            search.forceActiveFocus()
            verify(!name.visible && !phone.visible)
            keyClick(Qt.Key_F4)
            verify(name.visible && phone.visible)
            tryVerify(() => name.activeFocus, 2000, "F4 puts the focus in the name")
            keyClick("A")
            keyClick(Qt.Key_Tab)
            tryVerify(() => phone.activeFocus, 2000, "Tab goes from the name to the phone")
            keyClick("7")
            compare(phone.text, "7")
            compare(search.text, "")
            keyClick(Qt.Key_Tab)
            tryVerify(() => top.Window.activeFocusItem && top.Window.activeFocusItem.objectName.startsWith("cartLine_"),
                      2000, "Tab goes from the phone to the cart line")
            phone.forceActiveFocus()
            keyClick(Qt.Key_Backtab)
            tryVerify(() => name.activeFocus, 2000, "Backtab goes from the phone to the name")
            compare(name.text, "A")
        }

        // However many lines the cart holds, the lines scroll and the total
        // and "place order" stay inside the panel.
        function test_totalsAndPlaceOrderStayInView_data() { return top.tillSizes() }
        function test_totalsAndPlaceOrderStayInView(data) {
            const page = createTemporaryObject(home, top, { width: data.width, height: data.height - 64,
                                                            windowWidth: data.width })
            for (let i = 0; i < 8; ++i)
                mouseClick(tile(page, 2))
            compare(CartProvider.lineCount, 8)
            const panel = findChild(page, "rightPanel")
            const lines = findChild(page, "cartLines")
            // At least one whole line shows, once the panel's layout has run.
            tryVerify(() => lines.height >= 65, 5000, "lines " + lines.height)
            for (const name of ["totalAmountText", "placeOrderButton", "itemsPriceText", "customerToggle"]) {
                const item = findChild(page, name)
                const box = item.mapToItem(panel, 0, 0, item.width, item.height)
                verify(box.y >= 0 && box.y + box.height <= panel.height + 0.5, name + " at " + box.y)
            }
            if (data.height <= 900)
                verify(lines.contentHeight > lines.height) // eight lines do not fit: they scroll
        }

        // The search bar stays where it is while the products scroll.
        function test_searchBarStaysAboveTheGrid() {
            const page = createTemporaryObject(home, top)
            const search = findChild(page, "searchField")
            const grid = findChild(page, "productGrid")
            const before = search.mapToItem(page, 0, 0).y
            grid.contentY = grid.originY + 150
            compare(search.mapToItem(page, 0, 0).y, before)
        }

        // At every till size the cart shows four lines or more, names whole
        // (on two lines where they need it), and the newest line in view.
        function test_cartHasRoomToWork_data() { return top.tillSizes() }
        function test_cartHasRoomToWork(data) {
            // The bar above the pages takes 64.
            const page = createTemporaryObject(home, top, { width: data.width, height: data.height - 64,
                                                             windowWidth: data.width })
            SellingState.saveCategoryId(2)
            for (let i = 0; i < 7; ++i)
                mouseClick(tile(page, i % 2 === 0 ? 4 : 3))
            tryCompare(CartProvider, "lineCount", 7)
            const list = findChild(page, "cartLines")
            waitForItemPolished(list)
            tryVerify(() => {
                const last = list.itemAtIndex(6)
                return last && last.y + last.height <= list.contentY + list.height + 0.5 && last.y >= list.contentY - 0.5
            }, 2000, "the newest line is in view")
            let whole = 0
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.y >= list.contentY - 0.5 && row.y + row.height <= list.contentY + list.height + 0.5) {
                    ++whole
                    const name = findChild(row, "lineNameText")
                    verify(!name.truncated, "'" + name.text + "' is cut at " + name.width)
                }
            }
            verify(whole >= 4, whole + " whole lines in " + list.height)
            // "Place order" is in the page.
            const place = findChild(page, "placeOrderButton")
            const box = place.mapToItem(page, 0, 0, place.width, place.height)
            verify(box.y + box.height <= page.height + 0.5, "place order ends at " + (box.y + box.height))
        }

        // A click on the header's theme switch leaves the keys with the
        // selling page: typed text searches and Enter sells, not flips the theme.
        function test_headerClickKeepsThePageKeys() {
            MainProvider.setDashboardPageIndex(0)
            const screen = createTemporaryObject(dashboard, top, { width: 1440, height: 900 })
            const search = findChild(screen, "searchField")
            tryVerify(() => search && search.activeFocus, 5000, "the search field has the focus")
            const dark = ThemeProvider.darkTheme
            mouseClick(findChild(screen, "themeSwitch"))
            compare(ThemeProvider.darkTheme, !dark)
            verify(search.activeFocus, "focus stays in the search, not on " + focusName())
            for (const ch of "tea")
                keyClick(ch)
            compare(search.text, "tea")
            keyClick(Qt.Key_Return)
            compare(ThemeProvider.darkTheme, !dark)
            tryCompare(CartProvider, "lineCount", 1)
            ThemeProvider.toggleTheme()
        }

        // The success view names the receipt to call out, and the next
        // sale starts from it at once: its first key goes to the search.
        function test_successViewStartsTheNextSale() {
            const page = createTemporaryObject(home, top)
            const search = findChild(page, "searchField")
            tryVerify(() => search.activeFocus)
            for (const ch of "tea")
                keyClick(ch)
            keyClick(Qt.Key_Return)
            tryCompare(CartProvider, "lineCount", 1)
            keyClick(Qt.Key_F9)
            tryVerify(() => overlays.open.length === 1, 5000, "the success view opens")
            const view = overlays.open[0]
            compare(view.objectName, "orderSuccessDialog")
            verify(/^[0-9]{6}$/.test(view.receiptText), view.receiptText)
            compare(findChild(view.contentItem, "successReceiptNumber").text, view.receiptText)
            keyClick("c")
            tryVerify(() => overlays.open.length === 0, 1000, "the key closes the view")
            compare(CartProvider.lineCount, 0)
            tryVerify(() => search.activeFocus)
            keyClick("a")
            compare(search.text, "ca")
            keyClick(Qt.Key_Return)
            tryCompare(CartProvider, "lineCount", 1)
            compare(cartText(page), ["Cake ×1"])
        }

        // The dashboard's bar fits at every till width: the clock whole and
        // the theme switch inside the window.
        function test_dashboardBarFits_data() { return top.tillSizes() }
        function test_dashboardBarFits(data) {
            const screen = createTemporaryObject(dashboard, top, { width: data.width, height: data.height })
            const bar = findChild(screen, "dashboardBar")
            // A branch with a long name, as a real configuration gives.
            findChild(bar, "branchNameText").text = "Brimvale Riverside Kitchen and Bar"
            waitForItemPolished(findChild(bar, "themeSwitch").parent)
            for (const name of ["dashboardLogo", "pageButtons", "onlineBadge", "clock", "themeSwitch"]) {
                const item = findChild(bar, name)
                const box = item.mapToItem(bar, 0, 0, item.width, item.height)
                verify(box.x >= 0 && box.x + box.width <= bar.width + 0.5, name + " ends at " + (box.x + box.width))
                verify(box.y >= 0 && box.y + box.height <= bar.height + 0.5, name)
            }
            const clock = findChild(bar, "clock")
            const clockText = findChild(bar, "clockText")
            verify(clockText.width <= clock.width && clockText.contentWidth <= clock.width - 8,
                   clockText.contentWidth + " in " + clock.width)
            // A name of usual length shows whole at every till width.
            const branch = findChild(bar, "branchNameText")
            branch.text = "Brimvale Riverside"
            waitForItemPolished(branch.parent)
            verify(!branch.truncated, branch.width + " for " + branch.implicitWidth)
            // The page buttons do not overlap the badge.
            const buttons = findChild(bar, "pageButtons")
            const badge = findChild(bar, "onlineBadge")
            verify(buttons.mapToItem(bar, buttons.width, 0).x <= badge.mapToItem(bar, 0, 0).x)
        }

        function test_typingWithoutFocusGoesToTheSearch() {
            const page = createTemporaryObject(home, top)
            page.forceActiveFocus()
            keyClick("t")
            keyClick("E")
            keyClick("a")
            const search = findChild(page, "searchField")
            compare(search.text, "tEa")
            tryVerify(() => search.activeFocus, 2000, "typing moves the focus to the search")
            compare(SellingState.filteredProductCount, 1)
            // Enter with exactly one product shown sells it, as a scanner
            // does, and leaves the field empty for the next scan.
            keyClick(Qt.Key_Return)
            compare(CartProvider.lineCount, 1)
            compare(search.text, "")
            tryVerify(() => search.activeFocus, 2000, "the search keeps the focus after a sale")
            compare(SellingState.filteredProductCount, 2)
        }

        // A search looks through the whole menu: Cake is in another
        // category, and the selected category's matches come first.
        function test_searchCrossesCategories() {
            const page = createTemporaryObject(home, top)
            const search = findChild(page, "searchField")
            tryVerify(() => search.activeFocus)
            keyClick("a")
            compare(SellingState.filteredProductCount, 2)
            const cake = tile(page, 3)
            compare(findChild(cake, "productCategory").text, "Sweets")
            verify(findChild(cake, "productCategory").visible)
            verify(tile(page, 2).current) // Tea, of the selected category, is first
            verify(!cake.current)
            keyClick(Qt.Key_Escape)
            compare(search.text, "")
            compare(SellingState.filteredProductCount, 2) // Burger and Tea again
            verify(!findChild(page, "productTile_3"))
            verify(!findChild(tile(page, 2), "productCategory").visible)
        }

        // Key sequences typed into the selling page as a cashier types them,
        // with nothing but the keyboard. Each step is a text typed key by
        // key, a key (with its modifiers), or a wait for the focus to reach
        // an item (not a key). The cart after the keys, and how many keys
        // it took; a typical order stays within twelve.
        function test_keySequences_data() {
            const enter = { key: Qt.Key_Return }
            const options = { focus: "variantRow" }
            return [
                { tag: "scan: a full name and Enter", steps: ["tea", enter],
                  cart: ["Tea ×1"], keys: 4 },
                { tag: "three items, one option, placed", steps: ["te", enter, "ca", enter, "bu", enter, options,
                      { key: Qt.Key_Space }, { key: Qt.Key_Return, mod: Qt.ControlModifier }],
                  cart: ["Tea ×1", "Cake ×1", "Burger ×1 Small"], keys: 12, place: true },
                { tag: "arrows pick another result", steps: ["a", { key: Qt.Key_Right }, enter],
                  cart: ["Cake ×1"], keys: 3 },
                { tag: "down moves a row, at most to the last result", steps: ["a", { key: Qt.Key_Down }, enter],
                  cart: ["Cake ×1"], keys: 3 },
                { tag: "up stays on the first result", steps: ["a", { key: Qt.Key_Up }, enter],
                  cart: ["Tea ×1"], keys: 3 },
                { tag: "Enter sells nothing when nothing matches", steps: ["zz", enter],
                  cart: [], keys: 3, search: "zz" },
                { tag: "Escape empties the search", steps: ["bu", { key: Qt.Key_Escape }, enter],
                  cart: [], keys: 4 },
                { tag: "options: arrows move, Space chooses", steps: ["bu", enter, options, { key: Qt.Key_Down },
                      { key: Qt.Key_Space }, { key: Qt.Key_Return, mod: Qt.ControlModifier }],
                  cart: ["Burger ×1 Large"], keys: 6 },
                { tag: "options: Enter chooses, Tab to the add bar, Enter adds", steps: ["bu", enter, options,
                      enter, { key: Qt.Key_Tab }, enter],
                  cart: ["Burger ×1 Small"], keys: 6 },
                { tag: "options: Escape closes without adding", steps: ["bu", enter, options, { key: Qt.Key_Escape }],
                  cart: [], keys: 4 },
                { tag: "+ and − change the last line", steps: ["te", enter, "+", "+", "-"],
                  cart: ["Tea ×2"], keys: 6 },
                { tag: "− at one unit removes the line", steps: ["te", enter, "ca", enter, "-"],
                  cart: ["Tea ×1"], keys: 7 },
                { tag: "Delete removes the last line, Ctrl+Z brings it back", steps: ["te", enter, "ca", enter,
                      { key: Qt.Key_Delete }, { key: Qt.Key_Z, mod: Qt.ControlModifier }],
                  cart: ["Tea ×1", "Cake ×1"], keys: 8 }
            ]
        }
        function test_keySequences(data) {
            const page = createTemporaryObject(home, top)
            const search = findChild(page, "searchField")
            tryVerify(() => search.activeFocus, 5000, "the search field has the focus when the page opens")
            let keys = 0
            for (const step of data.steps) {
                if (typeof step === "string") {
                    for (const ch of step)
                        keyClick(ch)
                    keys += step.length
                } else if (step.focus) {
                    tryVerify(() => top.Window.activeFocusItem && top.Window.activeFocusItem.objectName === step.focus,
                              5000, "focus on " + step.focus + ", not " + focusName())
                } else {
                    keyClick(step.key, step.mod || Qt.NoModifier)
                    keys += 1
                }
            }
            // Whatever happened, the focus is back in the search field.
            tryVerify(() => search.activeFocus, 5000, "focus back in the search field, not " + focusName() + "; cart " + cartText(page))
            compare(cartText(page), data.cart)
            compare(search.text, data.search || "")
            if (data.place) {
                keyClick(Qt.Key_F9)
                keys += 1
                tryCompare(CartProvider, "lineCount", 0, 6000)
                tryVerify(() => search.activeFocus, 5000, "the next sale starts in the search field")
            }
            compare(keys, data.keys)
            verify(keys <= 12, keys + " keys")
        }

        function focusName() {
            const item = top.Window.activeFocusItem
            return item ? item + " " + item.objectName + " in " + item.parent : "nothing"
        }

        // "Name ×quantity options" of each cart line, in cart order.
        function cartText(page) {
            const list = findChild(page, "cartLines")
            const out = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                const row = list.itemAtIndex(i)
                out.push((row.name + " ×" + row.quantity + " " + row.optionsText).trim())
            }
            return out
        }

        // The undo of each action that takes lines away, from its message.
        function test_undoFromTheMessage_data() {
            return [
                { tag: "reset", action: (page) => mouseClick(findChild(page, "resetCartButton")), left: [] },
                { tag: "minus at one unit", action: (page) => mouseClick(findChild(findChild(page, "cartLine_" + firstLineId(page)), "minusButton")),
                  left: ["Cake ×1"] }
            ]
        }
        function test_undoFromTheMessage(data) {
            const page = createTemporaryObject(home, top)
            const host = createTemporaryObject(snackHost, top)
            mouseClick(tile(page, 2))
            SellingState.saveCategoryId(2)
            mouseClick(tile(page, 3))
            compare(cartText(page), ["Tea ×1", "Cake ×1"])
            waitForRendering(page) // the panel lays its lines out before they are clicked
            data.action(page)
            compare(cartText(page), data.left)
            const undo = findChild(host, "snackBarAction")
            tryVerify(() => undo.visible)
            compare(undo.text, "Undo")
            mouseClick(undo)
            compare(cartText(page), ["Tea ×1", "Cake ×1"])
            verify(!undo.visible)
        }

        // F8 holds the cart and frees the counter; the held order comes back
        // from its list with Enter, and the cart in progress is held in its
        // place. Notes and the customer go and come with it.
        function test_holdAndRestoreFromTheKeys() {
            const page = createTemporaryObject(home, top)
            const search = findChild(page, "searchField")
            tryVerify(() => search.activeFocus)
            for (const ch of "tea")
                keyClick(ch)
            keyClick(Qt.Key_Return)
            CartProvider.customerName = "Ann"
            CartProvider.orderNote = "table 4"
            compare(findChild(page, "customerNameField").text, "Ann")
            const before = CartKeeper.heldCount
            keyClick(Qt.Key_F8)
            tryCompare(CartProvider, "lineCount", 0, 5000)
            tryCompare(CartKeeper, "heldCount", before + 1, 5000)
            compare(findChild(page, "customerNameField").text, "")
            verify(!findChild(page, "orderNoteText").visible)
            // The next customer: Cake.
            SellingState.saveCategoryId(2)
            mouseClick(tile(page, 3))
            compare(cartText(page), ["Cake ×1"])
            const held = findChild(page, "heldCartsButton")
            verify(held.visible)
            mouseClick(held)
            tryVerify(() => top.Window.activeFocusItem && top.Window.activeFocusItem.objectName.startsWith("restoreHeld_"),
                      5000, "the newest held order has the focus, not " + focusName())
            keyClick(Qt.Key_Return)
            tryCompare(CartProvider, "customerName", "Ann", 5000)
            compare(cartText(page), ["Tea ×1"])
            compare(findChild(page, "orderNoteText").text, "Order note: “table 4”")
            tryCompare(CartKeeper, "heldCount", before + 1, 5000) // Cake waits in its place
        }

        // A line's note is written in its dialog and shown under its name.
        function test_lineNote() {
            const page = createTemporaryObject(home, top)
            mouseClick(tile(page, 2))
            waitForRendering(page)
            const row = findChild(findChild(page, "cartLines"), "cartLine_" + firstLineId(page))
            mouseClick(findChild(row, "lineNoteButton"))
            tryVerify(() => top.Window.activeFocusItem && top.Window.activeFocusItem.objectName === "editor",
                      5000, "the note field has the focus, not " + focusName())
            for (const ch of "no sugar")
                keyClick(ch)
            keyClick(Qt.Key_Return)
            tryCompare(findChild(row, "lineOptionsText"), "text", "“no sugar”", 5000)
            compare(CartProvider.lineNote(firstLineId(page)), "no sugar")
            // The order's own note, the same way.
            verify(!findChild(page, "orderNoteText").visible)
            tryVerify(() => overlays.open.length === 0)
            const pencil = findChild(page, "orderNoteButton")
            verify(pencil.visible)
            waitForRendering(page)
            // The closed note dialog and its dimmer take the clicks until they have faded out.
            const overlay = top.Window.window.Overlay.overlay
            tryVerify(() => !overlay.visible, 5000)
            mouseClick(pencil)
            tryVerify(() => overlays.open.length === 1 && overlays.open[0].opened)
            tryVerify(() => top.Window.activeFocusItem && top.Window.activeFocusItem.objectName === "editor",
                      5000, "the note field has the focus, not " + focusName())
            for (const ch of "to go")
                keyClick(ch)
            keyClick(Qt.Key_Return)
            tryCompare(CartProvider, "orderNote", "to go", 5000)
            compare(findChild(page, "orderNoteText").text, "Order note: “to go”")
        }

        function firstLineId(page) {
            return findChild(page, "cartLines").itemAtIndex(0).lineId
        }
    }
    Component { id: snackHost; SnackBarHost {} }
}
