import QtQuick
import QtQuick.Controls
import QtTest
import Brimvale.Ui

// The loading page's texts, the login page's fields, and the dashboard bar.
Item {
    id: top
    width: 1440
    height: 900

    Component { id: loadingPage; LoadingScreen { autoStart: false; width: 1440; height: 900 } }
    Component { id: loginPage; LoginScreen { width: 1440; height: 900 } }
    Component { id: dashboard; DashboardScreen { width: 1440; height: 900 } }

    TestCase {
        name: "StartScreens"
        when: windowShown

        function test_loadingPageTextsFollowTheProgress_data() {
            return [
                { tag: "0", progress: 0, message: "Initializing…" },
                { tag: "25", progress: 25, message: "Fetching data…" },
                { tag: "50", progress: 50, message: "Processing…" },
                { tag: "75", progress: 75, message: "Finalizing…" },
                { tag: "99", progress: 99, message: "Finalizing…" },
                { tag: "100", progress: 100, message: "Complete" }
            ]
        }
        function test_loadingPageTextsFollowTheProgress(data) {
            const page = createTemporaryObject(loadingPage, top, { progress: data.progress })
            compare(findChild(page, "progressText").text, data.progress + "%")
            compare(findChild(page, "progressMessage").text, data.message)
            compare(findChild(page, "progressCircle").width, 140)
            compare(findChild(page, "progressBar").height, 8)
            verify(!findChild(page, "loadErrorPanel").visible)
        }

        function test_stoppedLoadingShowsWhyAndTheWaysOn() {
            const page = createTemporaryObject(loadingPage, top,
                                               { progress: 75, loadError: "The catalogue did not arrive." })
            verify(findChild(page, "loadErrorPanel").visible)
            compare(findChild(page, "loadErrorText").text, "The catalogue did not arrive.")
            verify(findChild(page, "retryLoadingButton").enabled)
            verify(findChild(page, "signOutLoadingButton").enabled)
        }

        function test_loginPageLayout() {
            const page = createTemporaryObject(loginPage, top)
            compare(findChild(page, "loginForm").width, 500)
            compare(findChild(page, "loginTitle").text, "Welcome to Brimvale")
            compare(findChild(page, "loginLogo").height, 70)
            compare(findChild(page, "loginButton").text, "LOG IN")
            // No general configuration in this session: no demonstration block.
            verify(!findChild(page, "testLoginBlock").visible)
            verify(!findChild(page, "loginErrorRow").visible)
            tryVerify(() => findChild(page, "emailField").activeFocus, 2000, "the page opens on the e-mail field")
            // The next-field action moves to the password.
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(page, "passwordField").activeFocus, 2000, "Return moves to the password")
        }

        function test_rememberMeRowTogglesTheBox() {
            const page = createTemporaryObject(loginPage, top)
            const row = findChild(page, "rememberMeRow")
            const box = findChild(page, "rememberMeBox")
            compare(box.width, 18)
            compare(box.radius, 3)
            const before = CustomAuthProvider.isActiveRememberMe
            mouseClick(row, row.width - 4, row.height / 2) // the text end of the row counts too
            compare(CustomAuthProvider.isActiveRememberMe, !before)
            compare(box.color, before ? Qt.rgba(0, 0, 0, 0) : ColorResources.primaryColor)
            mouseClick(row)
            compare(CustomAuthProvider.isActiveRememberMe, before)
        }

        function test_dashboardBar() {
            MainProvider.setDashboardPageIndex(0)
            const page = createTemporaryObject(dashboard, top)
            const keys = ["home", "order", "history", "bills", "settings"]
            const labels = ["Home", "Order", "History", "Bills", "Settings"]
            for (let i = 0; i < keys.length; ++i) {
                const button = findChild(page, "pageButton_" + keys[i])
                verify(button, keys[i])
                compare(button.Accessible.name, labels[i])
            }
            compare(findChild(page, "dashboardLogo").height, 30)
            verify(/^\d\d:\d\d:\d\d \d\d\/\d\d\/\d{4}$/.test(findChild(page, "clockText").text))
            compare(findChild(page, "onlineBadgeText").font.pixelSize, 16)

            // Page buttons switch the page at once; the selected one again changes nothing.
            mouseClick(findChild(page, "pageButton_settings"))
            compare(MainProvider.dashboardPageIndex, 4)
            verify(findChild(page, "settingsScreen"))
            mouseClick(findChild(page, "pageButton_settings"))
            compare(MainProvider.dashboardPageIndex, 4)
            compare(findChild(page, "updateAppInfoButton").text, "Update App Info")
            compare(findChild(page, "logoutButton").text, "Logout")
            compare(findChild(page, "logoutButton").width, 600)
            mouseClick(findChild(page, "pageButton_home"))
            compare(MainProvider.dashboardPageIndex, 0)

            // The theme switch.
            const dark = ThemeProvider.darkTheme
            mouseClick(findChild(page, "themeSwitch"))
            compare(ThemeProvider.darkTheme, !dark)
            mouseClick(findChild(page, "themeSwitch"))
            compare(ThemeProvider.darkTheme, dark)
        }

        function test_clockTicks() {
            const page = createTemporaryObject(dashboard, top)
            const clock = findChild(page, "clockText")
            const first = clock.text
            tryVerify(() => clock.text !== first, 2500)
        }
    }
}
