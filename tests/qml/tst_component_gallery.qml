import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui
import "picture_checks.js" as Checks

// Lays the shared components out together, in the light and the dark theme,
// keeps a picture of each for people to look at (screenshots/ under the
// build folder) and checks what the pictures show: every text whole, every
// part in its place inside the window, the theme's colours.
Rectangle {
    id: gallery
    width: 1240
    height: 800
    color: ColorResources.scaffoldBackgroundColor

    Row {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        Column {
            id: components
            width: 440
            spacing: 14

            CustomAppBar { id: appBar; title: "order_details"; width: parent.width }
            CustomButton { id: placeOrder; label: "Place order"; callback: () => {} }
            CustomButton { id: disabledButton; label: "Disabled" }
            CustomButton { id: logout; label: "Logout"; isSignOutIcon: true; callback: () => {}; backgroundColor: ColorResources.textColor }
            CustomButton { id: outlined; label: "Outlined"; callback: () => {}; backgroundColor: "transparent"; textColor: ColorResources.textColor; borderColor: ColorResources.primaryColor }
            CustomTextField { id: email; hintText: "Email address"; width: parent.width; fill: true; fillColor: ColorResources.textFieldFillColor; isShowBorder: true }
            CustomTextField { id: password; hintText: "Password"; text: "secret"; isPassword: true; isShowSuffixIcon: true; width: parent.width; isShowBorder: true }
            CustomTextField { id: phone; hintText: "Customer phone"; text: "7700900123"; inputType: "phone"; width: parent.width; isShowBorder: true; radius: 8 }
            CustomTextField { id: requests; hintText: "Special requests"; maxLines: 3; width: parent.width; fill: true; fillColor: ColorResources.textFieldFillColor; radius: 8 }
            CustomDivider { id: divider; width: parent.width }
            Row {
                spacing: 16
                CustomCircularIndicator { id: spinner }
                NoDataFoundView { id: noBills; title: "no_any_bills_yet"; width: 180; height: 150 }
                NoDataFoundView { id: noProducts; title: "no_any_products_found"; showPicture: false; width: 180; height: 150 }
            }
        }

        CategoryShimmer { id: categoryShimmer; width: 100; height: 740 }

        Item {
            id: productArea
            width: 620
            height: 740
            clip: true
            ProductShimmer { id: productShimmer; width: parent.width }
        }
    }

    TestCase {
        id: testCase
        name: "ComponentGallery"
        when: windowShown

        function test_pictures_data() {
            return [
                { tag: "light", file: "components-light.png", dark: false,
                  background: "#ffffff", primary: "#ff5210" },
                { tag: "dark", file: "components-dark.png", dark: true,
                  background: "#252525", primary: "#ad370b" },
            ]
        }
        function test_pictures(data) {
            if (ColorResources.dark !== data.dark)
                ThemeProvider.toggleTheme()
            compare(ColorResources.dark, data.dark)
            wait(300)
            const picture = grabImage(gallery)
            picture.save("screenshots/" + data.file)
            compare(picture.width, 1240)
            compare(picture.height, 800)

            // Every part of the gallery inside the window, each component inside its column.
            for (const [item, what] of [[components, "the components"], [categoryShimmer, "the category placeholder"],
                                        [productArea, "the product placeholder"]])
                Checks.verifyInside(testCase, item, gallery, what)
            for (let i = 0; i < components.children.length; ++i)
                Checks.verifyInside(testCase, components.children[i], components, "component " + i)

            // The app bar: back arrow and the translated title.
            compare(appBar.height, 60)
            Checks.verifyShown(testCase, appBar, "Order details", gallery)
            const back = findChild(appBar, "backButton")
            verify(back.visible)
            Checks.verifyInside(testCase, back, appBar, "the back button")

            // Buttons: whole labels, full width, the one without a callback disabled.
            for (const [button, label] of [[placeOrder, "Place order"], [disabledButton, "Disabled"],
                                           [logout, "Logout"], [outlined, "Outlined"]]) {
                compare(button.width, 440)
                compare(button.height, 50)
                Checks.verifyShown(testCase, button, label, button)
                Checks.verifyInside(testCase, button, gallery, label)
            }
            verify(placeOrder.enabled)
            verify(!disabledButton.enabled)
            verify(logout.contentItem.children[0].children[0].visible, "no sign-out icon")
            verify(!placeOrder.contentItem.children[0].children[0].visible, "a sign-out icon on Place order")

            // Text fields: hints of the empty ones, the password as dots,
            // the phone number after its dial code; the multi-line field is
            // three lines tall.
            compare(email.editor.placeholderText, "Email address")
            compare(email.editor.text, "")
            compare(password.editor.text, "\u2022\u2022\u2022\u2022\u2022\u2022")
            const toggle = findChild(password, "visibilityToggle")
            verify(toggle.visible)
            Checks.verifyInside(testCase, toggle.contentItem, password, "the password toggle's eye")
            compare(phone.editor.text, "7700900123")
            Checks.verifyShown(testCase, phone, "+44 ", phone)
            compare(findChild(requests, "editor").placeholderText, "Special requests")
            compare(requests.height, 82)
            for (const field of [email, password, phone, requests]) {
                compare(field.width, 440)
                Checks.verifyInside(testCase, field, gallery, field.hintText)
            }

            // The divider's dashes span its width; the spinner turns.
            compare(divider.dashCount, 44)
            verify(spinner.children[0].running && spinner.children[0].visible)

            // Empty states: the titles whole, the picture only where asked for.
            Checks.verifyShown(testCase, noBills, "No bills yet", noBills)
            verify(findChild(noBills, "noDataPicture").visible)
            Checks.verifyInside(testCase, findChild(noBills, "noDataPicture"), noBills, "the no-data picture")
            Checks.verifyShown(testCase, noProducts, "No products found", noProducts)
            verify(!findChild(noProducts, "noDataPicture").visible)

            // Placeholders: four product cards a row, the row as wide as its area.
            compare(productShimmer.columns, 4)
            compare(productShimmer.cardWidth, 143.75)
            const cards = []
            for (let i = 0; i < productShimmer.children.length; ++i) {
                if (productShimmer.children[i].height === 200)
                    cards.push(productShimmer.children[i])
            }
            compare(cards.length, 50)
            const lastInRow = cards[3]
            compare(lastInRow.y, 0)
            compare(lastInRow.x + lastInRow.width, 620)
            compare(categoryShimmer.count, 55)

            // The theme's colours: its background around the components and
            // the primary fill of an enabled button.
            Checks.verifyColour(testCase, picture, 1235, 795, data.background, "the background")
            Checks.verifyColour(testCase, picture, 10, 400, data.background, "the background")
            const fill = placeOrder.mapToItem(gallery, 30, placeOrder.height / 2)
            Checks.verifyColour(testCase, picture, Math.round(fill.x), Math.round(fill.y), data.primary, "Place order")
        }

        // Every test starts in the light theme.
        function cleanup() {
            if (ColorResources.dark)
                ThemeProvider.toggleTheme()
        }
    }
}
