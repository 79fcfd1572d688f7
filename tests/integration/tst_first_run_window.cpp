// The real window against a back-end: the login page with the demonstration
// credentials, sign-in with remember-me, the loading page, the dashboard in
// both themes, the settings page and the sign-out dialog. Screenshots of each
// go to the build's screenshots folder.

#include "../support/backend_process.h"
#include "../support/mounted_root.h"
#include "../support/window_driver.h"

#include "navigation/messenger.h"
#include "provider/cart_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/theme_provider.h"
#include "utill/api_base_url.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>

// The QML module is linked in statically, so nothing else refers to its plugin class. This macro
// makes that reference and registers the plugin; without it the linker may drop the module and
// Main.qml could not find its types. It has to stand at global scope, outside any namespace.
Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;
using namespace brimvale::test;

// Drives the application as a user would: input goes through the window by item names, and results
// are read partly from the items on screen and partly from the providers behind them. The steps
// form one session, so a later step often relies on data an earlier one created, such as the order
// placed for Ann or the saved reservation.
class TstFirstRunWindow final : public QObject {
    Q_OBJECT

private slots:
    // Qt Quick Controls fixes its style when the first QML using it is loaded, so the style is set
    // here, before the engine in the test exists.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // One long walk in a single slot, because the steps share the session. A failed check returns
    // at once and ends the walk, so the last numbered screenshot tells how far it came. The locals
    // are destroyed in reverse order: driver and engine first, then the mounted root, and the
    // back-end last, so the window never outlives the providers it shows.
    void signInDownloadAndSignOut() {
        BackendProcess backend;
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        // Set before the root and the engine are built, so that neither can start out with another
        // address.
        ApiBaseUrl::setOverride(backend.baseUrl().toString());
        MountedRoot mounted;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        // The cast gives null when the root object of Main.qml is not a window, and the next check
        // stops the test there.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        // Screenshots and synthetic clicks need a window that is really on screen, not one that
        // has merely been created.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        WindowDriver ui(window, QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/first-run"));

        // The splash page decides after a second: nobody is signed in.
        QVERIFY(ui.find(QStringLiteral("splashScreen")));
        ui.screenshot(QStringLiteral("01-splash"));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("testLoginBlock")));
        QCOMPARE(ui.find(QStringLiteral("testEmailText"))->property("text").toString(),
                 QStringLiteral("Email: demo@brimvale.test"));
        ui.screenshot(QStringLiteral("02-login"));

        // A wrong password shows the error row and keeps the fields.
        QVERIFY(ui.typeInto(QStringLiteral("emailField"), QStringLiteral("demo@brimvale.test")));
        // The wrong password is tried first, so the later sign-in also proves that a refused
        // attempt leaves the form usable.
        QVERIFY(ui.typeInto(QStringLiteral("passwordField"), QStringLiteral("nope")));
        QVERIFY(ui.click(QStringLiteral("loginButton")));
        QVERIFY(ui.waitFor(QStringLiteral("loginErrorRow")));
        ui.screenshot(QStringLiteral("03-login-error"));

        // Sign in with remember-me.
        QVERIFY(ui.click(QStringLiteral("passwordField")));
        // The field still holds "nope". Ctrl+A selects it so that the typing below replaces it;
        // otherwise the new password would be appended to the old one. The email is not typed
        // again and relies on the field having kept it.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        ui.typeText(QStringLiteral("brimvale-demo"));
        QVERIFY(ui.click(QStringLiteral("rememberMeRow")));
        // Asks the provider rather than the box, so the click is known to have reached the state
        // that sign-in uses.
        QVERIFY(mounted.root().providers().get<CustomAuthProvider>()->isActiveRememberMe());
        QTest::keyClick(window, Qt::Key_Tab); // keyboard path: focus leaves the box
        QVERIFY(ui.click(QStringLiteral("loginButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loadingScreen")));
        ui.screenshot(QStringLiteral("04-loading"));
        // The loading page gets up to 60000 ms, as it must finish its work before the dashboard
        // appears. The progress of 100 checked next confirms that the page was not left early.
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen"), 60000));
        auto *main = mounted.root().providers().get<MainProvider>();
        QCOMPARE(main->progress(), 100);
        QCOMPARE(ui.find(QStringLiteral("branchNameText"))->property("text").toString(),
                 QStringLiteral("Brimvale Riverside"));
        QVERIFY(mounted.root().providers().get<ProductProvider>()->productCount() > 0);
        ui.screenshot(QStringLiteral("05-dashboard-light"));

        // Sell: a product with attributes through the dialog, one without
        // straight into the cart, then place the order.
        QVERIFY(ui.waitFor(QStringLiteral("productTile_1")));
        QVERIFY(ui.click(QStringLiteral("productTile_1")));
        QVERIFY(ui.waitFor(QStringLiteral("productDetailsDialog")));
        QVERIFY(ui.waitFor(QStringLiteral("variantSelector")));
        QVERIFY(ui.click(QStringLiteral("variantSelector")));
        QVERIFY(ui.click(QStringLiteral("plusButton")));
        ui.screenshot(QStringLiteral("05a-product-details"));
        QVERIFY(ui.click(QStringLiteral("addItemBar")));
        // The dialog goes away some time after the click, so its absence is polled for. The tile
        // clicked further down must not be covered by it.
        QTRY_VERIFY(!ui.find(QStringLiteral("productDetailsDialog")));
        auto *products = mounted.root().providers().get<ProductProvider>();
        // Stays 0 when every product in the filtered list has attributes; the check after the loop
        // then stops the test instead of clicking a tile that does not exist.
        qint64 plain = 0;
        for (const ProductModel &p : products->filteredProductList()) {
            // A product has attributes when at least one entry of the attribute list carries its
            // id. The first product without such an entry is taken, since its tile adds it to the
            // cart with no dialog in between.
            const bool hasAttributes = std::any_of(products->attributeList().begin(), products->attributeList().end(),
                                                   [&](const Attribute &a) { return a.productId == p.id; });
            if (!hasAttributes) {
                plain = *p.id;
                break;
            }
        }
        QVERIFY(plain > 0);
        // The tile's name is built from the product id: an id of 7 gives productTile_7.
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(plain)));
        // One line comes from the dialog and one from the plain tile. The press on the plus button
        // in the dialog must not show up as a third line.
        QTRY_COMPARE(mounted.root().providers().get<CartProvider>()->lineCount(), 2);
        // This name is looked for again on the order's details page.
        QVERIFY(ui.typeInto(QStringLiteral("customerNameField"), QStringLiteral("Ann")));
        QVERIFY(ui.waitFor(QStringLiteral("placeOrderButton")));
        ui.screenshot(QStringLiteral("05b-cart"));
        QVERIFY(ui.click(QStringLiteral("placeOrderButton")));
        QVERIFY(ui.waitFor(QStringLiteral("orderSuccessDialog")));
        ui.screenshot(QStringLiteral("05c-order-placed"));
        // Nothing is clicked here: the success dialog has to close by itself within 5000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("orderSuccessDialog")), 5000);
        // The button was there while the cart held its two lines, so its absence shows that the
        // sale was finished and not just sent.
        QVERIFY(!ui.find(QStringLiteral("placeOrderButton")));

        // Today's orders: the order just placed, and its details page.
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard")));
        // The two items are the two cart lines sold above, so this order must be the one just
        // placed.
        QCOMPARE(ui.find(QStringLiteral("todayOrderItems"))->property("text").toString(), QStringLiteral("2 items"));
        ui.screenshot(QStringLiteral("05c1-today-orders"));
        QVERIFY(ui.click(QStringLiteral("todayOrderCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        QCOMPARE(ui.find(QStringLiteral("itemCountText"))->property("text").toString(), QStringLiteral("2"));
        QCOMPARE(ui.find(QStringLiteral("customerNameText"))->property("text").toString(), QStringLiteral("Ann"));
        QVERIFY(!ui.find(QStringLiteral("orderDateText"))); // a local order has no server date
        ui.screenshot(QStringLiteral("05c2-order-details"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));

        // The server's bills and history, paged; a history order's details.
        QVERIFY(ui.click(QStringLiteral("pageButton_bills")));
        QVERIFY(ui.waitFor(QStringLiteral("billCard")));
        QVERIFY(ui.find(QStringLiteral("printButton")));
        ui.screenshot(QStringLiteral("05d-bills"));

        // Scrolling to the very end loads the next page until the 120 bills are in.
        auto *orders = mounted.root().providers().get<OrderProvider>();
        QQuickItem *grid = ui.find(QStringLiteral("billGrid"));
        QVERIFY(grid);
        // The first page brings 50 of the 120 bills. Waiting for it here keeps the first scroll
        // below from running on an empty grid.
        QTRY_COMPARE(orders->bills().items.size(), size_t(50));
        // Three scrolls to the end: 50 grows to 100, then to 120, and the third finds nothing left
        // and must leave the count at 120.
        for (const size_t expected : {size_t(100), size_t(120), size_t(120)}) {
            // The view's C++ class is not public, so its QML method is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
            QTRY_COMPARE(orders->bills().items.size(), expected);
            // A scroll made while the bottom loader is shown asks for no page, so the next round
            // must not begin before the loader is cleared.
            QTRY_VERIFY(!orders->isBillsBottomLoading());
        }
        // The provider holding 120 bills is not enough; the grid must have a row for each of them
        // too.
        QCOMPARE(grid->property("count").toInt(), 120);

        // A receipt printed through the desktop's print dialog to a PDF file.
        QTemporaryDir printed;
        // The folder and the receipt in it are deleted when the slot ends, so the file is checked
        // before that.
        const QString receipt = printed.filePath(QStringLiteral("receipt.pdf"));
        // The grid was left at its end. Going back to the start and pausing lets the cards settle,
        // so that the click hits a print button that is no longer moving.
        QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
        QTest::qWait(200);
        QVERIFY(ui.click(QStringLiteral("printButton")));
        // The print dialog is a widget and not an item of the QML window, so it is reached through
        // QApplication instead of the driver.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // These are the object names inside Qt's own print dialog for Unix. A platform with a
        // native dialog has no such children, and the check below would then fail.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        fileName->setText(receipt);
        dialog->accept();
        // The message appears when the job is done, so waiting for it also makes sure that the
        // file is complete before its size is read.
        QTRY_COMPARE(mounted.root().messenger().lastMessage(), QStringLiteral("The receipt was saved to %1.").arg(receipt));
        QVERIFY(QFileInfo(receipt).size() > 0);
        QVERIFY(ui.click(QStringLiteral("pageButton_history")));
        QVERIFY(ui.waitFor(QStringLiteral("historyCard")));
        ui.screenshot(QStringLiteral("05e-history"));
        QVERIFY(ui.click(QStringLiteral("historyCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        // Unlike the local order above, a history order comes from the server and so does show a
        // date.
        QVERIFY(ui.waitFor(QStringLiteral("orderDateText")));
        ui.screenshot(QStringLiteral("05f-history-details"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));

        // A reservation: a failed check, a booking through the day and hour
        // pickers, the list, a card's details sheet and the cancel question.
        Messenger &messenger = mounted.root().messenger();
        QVERIFY(ui.click(QStringLiteral("reservationTab")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationSaveButton")));
        ui.screenshot(QStringLiteral("05g-reservation-form"));
        QVERIFY(ui.click(QStringLiteral("reservationSaveButton")));
        // The form is still empty, and the missing name is the first thing reported.
        QTRY_COMPARE(messenger.lastMessage(), QStringLiteral("Please enter the customer's name"));
        QVERIFY(ui.typeInto(QStringLiteral("reservationNameField"), QStringLiteral("Ann Lee")));
        QVERIFY(ui.typeInto(QStringLiteral("reservationPhoneField"), QStringLiteral("7700900123")));
        QVERIFY(ui.typeInto(QStringLiteral("reservationGuestsField"), QStringLiteral("4")));
        QVERIFY(ui.click(QStringLiteral("reservationDayBox")));
        QVERIFY(ui.waitFor(QStringLiteral("datePickerGrid")));
        // Tomorrow is used so that the booking lies in the future whenever the test runs.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        // The picker opens on the current month. On the last day of a month tomorrow belongs to
        // the next one, for example 31 January and 1 February, and its cell can be reached after
        // one press on "next".
        if (tomorrow.month() != QDate::currentDate().month())
            QVERIFY(ui.click(QStringLiteral("datePickerNext")));
        // Month and day are written without leading zeros, so 5 March ends in _3_5.
        QVERIFY(ui.click(QStringLiteral("day_%1_%2_%3").arg(tomorrow.year()).arg(tomorrow.month()).arg(tomorrow.day())));
        ui.screenshot(QStringLiteral("05h-day-picker"));
        QVERIFY(ui.click(QStringLiteral("datePickerOk")));
        QTRY_VERIFY(!ui.find(QStringLiteral("datePickerGrid")));
        QVERIFY(ui.click(QStringLiteral("reservationTimeBox")));
        QVERIFY(ui.waitFor(QStringLiteral("hourWheel")));
        // A fixed pause that lets the wheel come to rest before the screenshot and the clicks.
        QTest::qWait(300);
        ui.screenshot(QStringLiteral("05i-hour-picker"));
        QVERIFY(ui.click(QStringLiteral("pmChip")));
        QVERIFY(ui.click(QStringLiteral("hourOkButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("hourWheel")));
        QVERIFY(ui.find(QStringLiteral("changeTimeButton")));
        ui.screenshot(QStringLiteral("05j-reservation-filled"));
        QVERIFY(ui.click(QStringLiteral("reservationSaveButton")));
        QTRY_COMPARE(messenger.lastMessage(), QStringLiteral("Reservation saved"));
        QVERIFY(ui.click(QStringLiteral("showReservationsArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("allReservationScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationCard")));
        ui.screenshot(QStringLiteral("05k-reservations"));
        QVERIFY(ui.click(QStringLiteral("reservationCardArea")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationDetailsBottomSheet")));
        ui.screenshot(QStringLiteral("05l-reservation-details"));
        QVERIFY(ui.click(QStringLiteral("closeSheetButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("reservationDetailsBottomSheet")));
        // The same card's own cancel button, which can be clicked now that the details sheet no
        // longer lies over the list.
        QVERIFY(ui.click(QStringLiteral("cardCancelReservationButton")));
        QVERIFY(ui.waitFor(QStringLiteral("cancelReservationConfirmationDialog")));
        ui.screenshot(QStringLiteral("05m-cancel-reservation"));
        // The answer is "no" so that the reservation survives: the dark pass below waits for its
        // card again.
        QVERIFY(ui.click(QStringLiteral("cancelReservationNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelReservationConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));

        auto *theme = mounted.root().providers().get<ThemeProvider>();
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));
        // Checked without polling, so the provider must have switched by the time the click
        // returns.
        QVERIFY(theme->darkTheme());
        ui.screenshot(QStringLiteral("06-dashboard-dark"));
        // The dark pass visits the same pages again and reuses the order and the reservation made
        // in the light pass, so it cannot be moved ahead of them.
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard")));
        ui.screenshot(QStringLiteral("06a-today-orders-dark"));
        QVERIFY(ui.click(QStringLiteral("todayOrderCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        ui.screenshot(QStringLiteral("06b-order-details-dark"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QVERIFY(ui.click(QStringLiteral("pageButton_bills")));
        QVERIFY(ui.waitFor(QStringLiteral("billCard")));
        ui.screenshot(QStringLiteral("06c-bills-dark"));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        QVERIFY(ui.click(QStringLiteral("reservationTab")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationSaveButton")));
        ui.screenshot(QStringLiteral("06d-reservation-form-dark"));
        QVERIFY(ui.click(QStringLiteral("reservationDayBox")));
        QVERIFY(ui.waitFor(QStringLiteral("datePickerGrid")));
        ui.screenshot(QStringLiteral("06e-day-picker-dark"));
        // Cancel closes the picker without choosing a day; this visit is just for the screenshot.
        QVERIFY(ui.click(QStringLiteral("datePickerCancel")));
        QTRY_VERIFY(!ui.find(QStringLiteral("datePickerGrid")));
        QVERIFY(ui.click(QStringLiteral("showReservationsArea")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationCard")));
        ui.screenshot(QStringLiteral("06f-reservations-dark"));
        QVERIFY(ui.click(QStringLiteral("reservationCardArea")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationDetailsBottomSheet")));
        ui.screenshot(QStringLiteral("06g-reservation-details-dark"));
        QVERIFY(ui.click(QStringLiteral("closeSheetButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("reservationDetailsBottomSheet")));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));

        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        ui.screenshot(QStringLiteral("07-settings-dark"));
        // The switch on the settings page works on the same theme state as the dashboard's, and
        // one click brings the light theme back.
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));
        QVERIFY(!theme->darkTheme());
        ui.screenshot(QStringLiteral("08-settings-light"));

        // The sign-out dialog: an outside click does not close it; "no" does.
        QVERIFY(ui.click(QStringLiteral("logoutButton")));
        QVERIFY(ui.waitFor(QStringLiteral("signOutConfirmationDialog")));
        ui.screenshot(QStringLiteral("09-sign-out-dialog"));
        // A point 10 pixels in from the bottom left corner of the window, which lies outside the
        // dialog.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, window->height() - 10));
        // That something does not happen cannot be polled for. The pause gives a wrong close the
        // time to take place before the dialog is looked for.
        QTest::qWait(300);
        QVERIFY(ui.find(QStringLiteral("signOutConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("signOutNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
        // "No" must leave the user where they were, with no route pushed or replaced.
        QCOMPARE(mounted.root().navigator().currentPage(), QStringLiteral("DashboardScreen"));

        // "yes" signs out and shows the login page with the remembered email.
        QVERIFY(ui.click(QStringLiteral("logoutButton")));
        QVERIFY(ui.waitFor(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.click(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QCOMPARE(mounted.root().navigator().topRoute(), QStringLiteral("LoginScreen"));
        // Polled, because the field may be filled a moment after the page appears. The email is
        // there because remember-me was ticked before the sign-in.
        QTRY_COMPARE(ui.find(QStringLiteral("emailField"))->property("text").toString(),
                     QStringLiteral("demo@brimvale.test"));
        QVERIFY(!mounted.root().providers().get<CustomAuthProvider>()->isLoggedIn());
        // The remember-me box starts unticked at every program start; in
        // this run it keeps the user's choice.
        ui.screenshot(QStringLiteral("10-login-after-sign-out"));
    }
};

// The print dialog is a widget, so the test needs the QApplication that this macro creates when Qt
// Widgets is linked.
QTEST_MAIN(TstFirstRunWindow)
#include "tst_first_run_window.moc"
