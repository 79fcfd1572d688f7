import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

// Lays the shared components out together, in the light and the dark theme,
// and keeps a picture of each for people to look at (screenshots/ under the
// build folder).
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
            width: 440
            spacing: 14

            CustomAppBar { title: "order_details"; width: parent.width }
            CustomButton { label: "Place order"; callback: () => {} }
            CustomButton { label: "Disabled" }
            CustomButton { label: "Logout"; isSignOutIcon: true; callback: () => {}; backgroundColor: ColorResources.textColor }
            CustomButton { label: "Outlined"; callback: () => {}; backgroundColor: "transparent"; textColor: ColorResources.textColor; borderColor: ColorResources.primaryColor }
            CustomTextField { hintText: "Email address"; width: parent.width; fill: true; fillColor: ColorResources.textFieldFillColor; isShowBorder: true }
            CustomTextField { hintText: "Password"; text: "secret"; isPassword: true; isShowSuffixIcon: true; width: parent.width; isShowBorder: true }
            CustomTextField { hintText: "Customer phone"; text: "7700900123"; inputType: "phone"; width: parent.width; isShowBorder: true; radius: 8 }
            CustomTextField { hintText: "Special requests"; maxLines: 3; width: parent.width; fill: true; fillColor: ColorResources.textFieldFillColor; radius: 8 }
            CustomDivider { width: parent.width }
            Row {
                spacing: 30
                CustomCircularIndicator {}
                NoDataFoundView { title: "no_any_bills_yet"; width: 200; height: 150 }
                NoDataFoundView { title: "no_any_products_found"; showPicture: false; width: 160; height: 150 }
            }
        }

        CategoryShimmer { width: 100; height: 740 }

        Item {
            width: 620
            height: 740
            clip: true
            ProductShimmer { width: parent.width }
        }
    }

    TestCase {
        name: "ComponentGallery"
        when: windowShown

        function test_pictures() {
            wait(300)
            grabImage(gallery).save("screenshots/components-light.png")
            ThemeProvider.toggleTheme()
            wait(300)
            grabImage(gallery).save("screenshots/components-dark.png")
            ThemeProvider.toggleTheme()
        }
    }
}
