import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

Item {
    id: top
    width: 800
    height: 600

    Component { id: phoneField; CustomTextField { hintText: "phone"; inputType: "phone"; width: 300 } }
    Component { id: passwordField; CustomTextField { hintText: "password"; isPassword: true; width: 300 } }
    Component { id: dividerComponent; CustomDivider {} }
    Component { id: buttonComponent; CustomButton { label: "Go"; width: 200 } }
    Component { id: snackHost; Item { anchors.fill: parent; SnackBarHost {} } }
    Component { id: noData; NoDataFoundView { title: "no_any_bills_yet" } }
    Component { id: appBar; CustomAppBar { title: "order_details"; width: 400 } }
    Component {
        id: tallForm
        FormScrollView {
            width: 300
            height: 200
            Column {
                Repeater {
                    model: 10
                    TextField { objectName: "field" + index; width: 280; height: 50 }
                }
            }
        }
    }

    TestCase {
        name: "SharedComponents"
        when: windowShown

        function typeInto(field, text) {
            field.forceActiveFocus()
            for (const ch of text)
                keyClick(ch)
        }

        function test_phoneFilterDropsOtherCharacters() {
            const field = createTemporaryObject(phoneField, top)
            typeInto(field, "12a+3")
            compare(field.text, "12+3")
            compare(field.editor.text, "12+3")
        }

        function test_pastedPhoneTextIsFilteredToo() {
            const field = createTemporaryObject(phoneField, top)
            field.editor.insert(0, "07 700-900")
            compare(field.text, "07700900")
        }

        function test_phonePrefixShowsOnlyWithText() {
            const field = createTemporaryObject(phoneField, top)
            const prefix = findChild(field, "prefixLabel")
            compare(prefix.visible, false)
            typeInto(field, "7")
            compare(prefix.visible, true)
            compare(prefix.text, "+44 ")
            compare(field.text, "7") // display only, never part of the text
        }

        function test_otherFieldsHaveNoPrefix() {
            const field = createTemporaryObject(passwordField, top)
            typeInto(field, "12")
            compare(field.prefixText, "")
        }

        function test_passwordToggle() {
            const field = createTemporaryObject(passwordField, top)
            const toggle = findChild(field, "visibilityToggle")
            field.text = "ab"
            // Hidden, the editor shows (and holds) a dot for each character.
            compare(field.editor.text, "\u2022\u2022")
            compare(toggle.visible, false) // no suffix icon asked for: stays obscured
            field.isShowSuffixIcon = true
            compare(toggle.visible, true)
            mouseClick(toggle)
            compare(field.obscured, false)
            compare(field.editor.text, "ab")
            mouseClick(toggle)
            compare(field.editor.text, "\u2022\u2022")
            compare(field.text, "ab")
        }

        // A hidden password's editor holds only dots; edits anywhere in it
        // change the password in the same place.
        function test_hiddenPasswordEditsKeepTheirPlace() {
            const field = createTemporaryObject(passwordField, top)
            typeInto(field, "abcd")
            compare(field.text, "abcd")
            compare(field.editor.text, "\u2022\u2022\u2022\u2022")
            field.editor.cursorPosition = 2
            keyClick(Qt.Key_Backspace)
            compare(field.text, "acd")
            keyClick("X")
            compare(field.text, "aXcd")
            keyClick(Qt.Key_Delete)
            compare(field.text, "aXd")
            field.editor.select(1, 3)
            field.editor.insert(field.editor.cursorPosition, "")
            keyClick("q")
            compare(field.text, "aq")
            field.text = "remembered"
            compare(field.editor.text, "\u2022".repeat(10))
            field.isShowSuffixIcon = true
            mouseClick(findChild(field, "visibilityToggle"))
            compare(field.editor.text, "remembered")
            mouseClick(findChild(field, "visibilityToggle"))
            compare(field.editor.text, "\u2022".repeat(10))
            compare(field.text, "remembered")
        }

        function test_submitMovesFocusToNext() {
            const first = createTemporaryObject(phoneField, top)
            const second = createTemporaryObject(passwordField, top, { y: 80 })
            first.nextFocus = second
            first.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => second.activeFocus, 2000, "Return moves the focus to the next field")
        }

        function test_dividerDashes_data() {
            return [
                { tag: "95 wide", width: 95, dashes: 9 },
                { tag: "9 wide", width: 9, dashes: 0 },
                { tag: "10 wide", width: 10, dashes: 1 },
                { tag: "300 wide", width: 300, dashes: 30 },
            ]
        }
        function test_dividerDashes(data) {
            const divider = createTemporaryObject(dividerComponent, top, { width: data.width })
            compare(divider.dashCount, data.dashes)
            if (data.dashes > 1) {
                const last = divider.children[data.dashes - 1]
                compare(last.x + last.width, data.width) // spread edge to edge
            }
        }

        function test_buttonWithoutActionIsDisabled() {
            const button = createTemporaryObject(buttonComponent, top)
            verify(!button.enabled)
            mouseClick(button)
            let pressed = 0
            button.callback = () => pressed++
            verify(button.enabled)
            mouseClick(button)
            compare(pressed, 1)
        }

        function test_snackBarIsRedByDefault() {
            const host = createTemporaryObject(snackHost, top)
            const bar = host.children[0]
            Messenger.showCustomSnackBar("Could not load")
            compare(bar.message, "Could not load")
            compare(bar.isError, true)
            compare(findChild(bar, "snackBar").color, "#f44336")
            Messenger.showCustomSnackBar("Saved", false)
            compare(findChild(bar, "snackBar").color, "#4caf50")
        }

        function test_noDataViewShowsTranslatedTitle() {
            const view = createTemporaryObject(noData, top)
            compare(findChild(view, "noDataTitle").text, "No bills yet")
            const picture = findChild(view, "noDataPicture")
            verify(picture.visible)
            verify(picture.ready)
        }

        function test_appBarBackArrowPops() {
            Navigator.setHome("SplashScreen")
            Navigator.push("SplashScreen")
            const bar = createTemporaryObject(appBar, top)
            compare(findChild(bar, "appBarTitle").text, "Order details")
            mouseClick(findChild(bar, "backButton"))
            compare(Navigator.depth, 1)
        }

        // Tab through a form taller than its view: the focused field always
        // shows whole, going down and coming back up, and the bar shows the
        // form scrolls.
        function test_formFollowsTheFocus() {
            const view = createTemporaryObject(tallForm, top)
            waitForRendering(view)
            compare(view.ScrollBar.vertical.policy, ScrollBar.AlwaysOn)
            const shownWhole = name => {
                const field = findChild(view, name)
                const box = field.mapToItem(view, 0, 0, field.width, field.height)
                return box.y >= 0 && box.y + box.height <= view.height + 0.5
            }
            findChild(view, "field0").forceActiveFocus()
            for (let i = 1; i < 10; ++i) {
                keyClick(Qt.Key_Tab)
                tryVerify(() => findChild(view, "field" + i).activeFocus, 2000, "field" + i)
                tryVerify(() => shownWhole("field" + i), 2000, "field" + i + " after Tab")
            }
            verify(!shownWhole("field0"))
            for (let i = 8; i >= 0; --i) {
                keyClick(Qt.Key_Backtab)
                verify(shownWhole("field" + i), "field" + i + " after Backtab")
            }
        }
    }
}
