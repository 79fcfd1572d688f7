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

        function init() {
            CartProvider.resetCartList()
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
            mouseClick(findChild(page, "resetCartButton"))
            compare(CartProvider.lineCount, 0)
            verify(!section.visible)
            compare(name.text, "Ann") // reset keeps the customer
        }

        // Tab walks the customer form in its order: the name, the phone
        // number, then the cart; typed digits never reach the menu's search.
        function test_tabFollowsTheCheckoutForm() {
            const page = createTemporaryObject(home, top)
            mouseClick(tile(page, 2))
            const name = findChild(page, "customerNameField")
            const phone = findChild(page, "customerPhoneField")
            const search = findChild(page, "searchField")
            name.forceActiveFocus()
            keyClick("A")
            keyClick(Qt.Key_Tab)
            verify(phone.activeFocus)
            keyClick("7")
            compare(phone.text, "7")
            compare(search.text, "")
            keyClick(Qt.Key_Tab)
            verify(top.Window.activeFocusItem.objectName.startsWith("cartLine_"),
                   top.Window.activeFocusItem.objectName)
            phone.forceActiveFocus()
            keyClick(Qt.Key_Backtab)
            verify(name.activeFocus)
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
            for (const name of ["totalAmountText", "placeOrderButton", "itemsPriceText", "customerNameField"]) {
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
            verify(search.activeFocus)
            compare(SellingState.filteredProductCount, 1)
            // Enter with exactly one product shown sells it, as a scanner does.
            keyClick(Qt.Key_Return)
            compare(CartProvider.lineCount, 1)
            mouseClick(findChild(page, "clearSearchButton"))
            compare(search.text, "")
            compare(SellingState.filteredProductCount, 2)
        }
    }
}
