import QtQuick
import QtTest
import Brimvale.Ui
import "picture_checks.js" as Checks

Rectangle {
    id: top
    width: 800
    height: 600
    color: ColorResources.scaffoldBackgroundColor

    // Keeps every dial code the picker reports, the one it makes on
    // creation included.
    Component {
        id: pickerComponent
        CountryCodePicker {
            property var reported: []
            x: 20
            y: 20
            onCountryPicked: code => reported = reported.concat([code])
        }
    }

    TestCase {
        id: testCase
        name: "CountryCodePicker"
        when: windowShown

        function makePicker(properties) {
            const picker = createTemporaryObject(pickerComponent, top, properties || {})
            return { picker: picker,
                     button: findChild(picker, "countryCodeButton"),
                     dialog: findChild(picker, "countryCodeDialog") }
        }

        // What the picker reported after its creation.
        function picked(p) {
            return p.picker.reported.slice(1)
        }

        function openDialog(p) {
            mouseClick(p.button)
            tryCompare(p.dialog, "opened", true)
            return {
                list: findChild(p.dialog.contentItem, "countryList"),
                search: findChild(p.dialog.contentItem, "countrySearchField"),
            }
        }

        function rowFor(list, code) {
            return findChild(list, "countryRow_" + code)
        }

        function typeInto(field, text) {
            for (const ch of text)
                keyClick(ch)
        }

        function test_reportsTheStartingCountryOnce_data() {
            return [
                { tag: "default", properties: {}, dialCode: "+44" },
                { tag: "region code", properties: { selection: "de" }, dialCode: "+49" },
                { tag: "name", properties: { selection: "India" }, dialCode: "+91" },
                { tag: "dial code", properties: { selection: "+33" }, dialCode: "+33" },
            ]
        }
        function test_reportsTheStartingCountryOnce(data) {
            const p = makePicker(data.properties)
            compare(p.picker.reported, [data.dialCode])
            compare(p.picker.dialCode, data.dialCode)
            compare(p.button.text, data.dialCode)
            compare(p.button.Accessible.name, "Country code " + data.dialCode)
        }

        function test_unknownStartingSelectionReportsNothing() {
            const p = makePicker({ selection: "xx" })
            compare(p.picker.reported, [])
            compare(p.picker.dialCode, "")
        }

        function test_buttonShowsTheDialCodeAtStart() {
            const p = makePicker()
            compare(p.button.text, "+44")
            compare(p.picker.dialCode, "+44")
            verify(!p.dialog.visible)
        }

        function test_dialogOpensWithHeaderAndSearchFocused() {
            const p = makePicker()
            const d = openDialog(p)
            compare(p.dialog.width, 350)
            compare(p.dialog.height, 500)
            compare(findChild(p.dialog.contentItem, "countryDialogTitle").text, "Select County")
            compare(d.search.hintText, "Search country")
            tryVerify(() => d.search.activeFocus, 2000, "the opened dialog puts the focus in its search")
            verify(d.list.count > 240)
            // The list is virtualised: far fewer rows exist than countries.
            verify(d.list.contentItem.children.length < 40)
            // It opens on the selected country.
            compare(d.list.currentItem.objectName, "countryRow_GB")
            verify(rowFor(d.list, "GB").visible)
            // Centred in the window.
            const centre = p.dialog.contentItem.mapToItem(top, p.dialog.contentItem.width / 2,
                                                                 p.dialog.contentItem.height / 2)
            fuzzyCompare(centre.x, top.width / 2, 2)
            fuzzyCompare(centre.y, top.height / 2, 2)
        }

        function test_searchAndPickGermany() {
            const p = makePicker()
            const d = openDialog(p)
            typeInto(d.search, "germ")
            compare(d.search.text, "germ")
            compare(d.list.count, 1)
            const germany = rowFor(d.list, "DE")
            verify(germany)
            verify(!rowFor(d.list, "GB"))
            mouseClick(germany)
            compare(picked(p), ["+49"])
            compare(p.button.text, "+49")
            compare(p.picker.selection, "DE")
            tryCompare(p.dialog, "visible", false)
        }

        function test_searchByDialCode() {
            const p = makePicker()
            const d = openDialog(p)
            typeInto(d.search, "+33")
            verify(rowFor(d.list, "FR"))
            for (let i = 0; i < d.list.count; ++i) {
                d.list.currentIndex = i
                verify(d.list.currentItem.Accessible.name.indexOf("+33") >= 0)
            }
        }

        function test_reopeningShowsTheWholeList() {
            const p = makePicker()
            let d = openDialog(p)
            typeInto(d.search, "germ")
            compare(d.list.count, 1)
            keyClick(Qt.Key_Escape)
            tryCompare(p.dialog, "visible", false)
            d = openDialog(p)
            compare(d.search.text, "")
            verify(d.list.count > 240)
        }

        function test_settingTheSelectionReselects_data() {
            return [
                { tag: "region code", selection: "FR", dialCode: "+33" },
                { tag: "lower case name", selection: "united states", dialCode: "+1" },
                { tag: "dial code", selection: "+91", dialCode: "+91" },
            ]
        }
        function test_settingTheSelectionReselects(data) {
            const p = makePicker()
            p.picker.selection = data.selection
            compare(p.button.text, data.dialCode)
            compare(picked(p), [data.dialCode])
        }

        function test_unknownSelectionReportsNothing() {
            const p = makePicker()
            p.picker.selection = "xx"
            compare(p.picker.dialCode, "")
            compare(picked(p), [])
        }

        function test_pickingTheSelectedCountryStillReports() {
            const p = makePicker()
            const d = openDialog(p)
            mouseClick(rowFor(d.list, "GB"))
            compare(picked(p), ["+44"])
            tryCompare(p.dialog, "visible", false)
        }

        function test_closeButtonAndEscapeCloseWithoutPicking_data() {
            return [ { tag: "close button", escape: false }, { tag: "escape", escape: true } ]
        }
        function test_closeButtonAndEscapeCloseWithoutPicking(data) {
            const p = makePicker()
            openDialog(p)
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(p.dialog.contentItem, "countryDialogClose"))
            tryCompare(p.dialog, "visible", false)
            compare(picked(p), [])
            compare(p.button.text, "+44")
        }

        function test_keyboardMovesAndPicks() {
            const p = makePicker()
            const d = openDialog(p)
            typeInto(d.search, "united")
            // United Arab Emirates, United Kingdom, United States, in name order.
            compare(d.list.currentItem.objectName, "countryRow_AE")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(d.list.currentItem.objectName, "countryRow_US")
            keyClick(Qt.Key_Up)
            compare(d.list.currentItem.objectName, "countryRow_GB")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(picked(p), ["+1"])
            compare(p.picker.selection, "US")
            tryCompare(p.dialog, "visible", false)
        }

        function test_enterWithNoMatchPicksNothing() {
            const p = makePicker()
            const d = openDialog(p)
            typeInto(d.search, "zzqq")
            compare(d.list.count, 0)
            keyClick(Qt.Key_Return)
            compare(picked(p), [])
            verify(p.dialog.visible)
        }

        // The open picker over the dimmed window, in both themes: its title,
        // search field and the selected country's row, all whole.
        function test_pictures_data() {
            return [
                { tag: "light", file: "country-picker-light.png", dark: false,
                  dialogColour: "#ffffff", dimmedColour: "#757575" },
                { tag: "dark", file: "country-picker-dark.png", dark: true,
                  dialogColour: "#252525", dimmedColour: "#111111" },
            ]
        }
        function test_pictures(data) {
            if (ColorResources.dark !== data.dark)
                ThemeProvider.toggleTheme()
            compare(ColorResources.dark, data.dark)
            const p = makePicker()
            const d = openDialog(p)
            wait(300)
            const picture = grabImage(top)
            picture.save("screenshots/" + data.file)
            compare(picture.width, 800)
            compare(picture.height, 600)

            const dialog = p.dialog
            const content = dialog.contentItem
            compare(dialog.width, 350)
            compare(dialog.height, 500)
            Checks.verifyInside(testCase, dialog.background, top, "the dialog")
            Checks.verifyShown(testCase, content, "Select County", content)
            const close = findChild(content, "countryDialogClose")
            verify(close.visible)
            Checks.verifyInside(testCase, close, content, "the close button")
            Checks.verifyInside(testCase, d.search, content, "the search field")
            compare(d.search.editor.placeholderText, "Search country")
            verify(d.search.editor.text === "")
            Checks.verifyInside(testCase, d.list, content, "the list")
            // The selected country's row shows whole inside the list, with its name and dial code.
            const row = rowFor(d.list, "GB")
            verify(row.visible)
            Checks.verifyInside(testCase, row, d.list, "the United Kingdom row")
            Checks.verifyShown(testCase, row, "United Kingdom", d.list)
            Checks.verifyShown(testCase, row, "+44", d.list)
            verify(d.list.contentItem.children.length > 5) // more rows than the one
            // The button behind keeps the dial code.
            compare(p.button.text, "+44")
            Checks.verifyInside(testCase, p.button, top, "the dial code button")

            // The dialog's own colour on the window dimmed around it.
            const inDialog = dialog.background.mapToItem(top, 6, dialog.height / 2)
            Checks.verifyColour(testCase, picture, Math.round(inDialog.x), Math.round(inDialog.y), data.dialogColour, "the dialog")
            Checks.verifyColour(testCase, picture, 5, 595, data.dimmedColour, "the dimmed window")
            Checks.verifyColour(testCase, picture, 795, 5, data.dimmedColour, "the dimmed window")

            keyClick(Qt.Key_Escape)
            tryCompare(p.dialog, "visible", false)
        }

        // Every test starts in the light theme.
        function cleanup() {
            if (ColorResources.dark)
                ThemeProvider.toggleTheme()
        }
    }
}
