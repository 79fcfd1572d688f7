// Whole journeys of a counter on the real window, driven by objectName
// against a back-end process with seed data: first start, a sale, today's
// orders, history and bills with a printed receipt, reservations, the themes,
// a restart without the back-end, and sign-out; then nothing the program
// wrote may hold the password or the token. Screenshots of every page and
// dialog, light and dark, go to <build>/screenshots/journeys (on an X window;
// journeys-offscreen on the offscreen platform) and are listed at the end of
// the run.

#include "../support/backend_process.h"
#include "../support/mounted_root.h"
#include "../support/window_driver.h"
#include "../support/escpos_decoder.h"
#include "../support/fake_escpos_printer.h"
#include "../support/leak_check.h"

#include "data/datasource/remote/client/api_client.h"
#include "di_container.h"
#include "navigation/messenger.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "data/model/order_payment.h"
#include "helper/price_converter.h"
#include "provider/cart_keeper.h"
#include "screens/home/checkout_controller.h"
#include "provider/cart_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "provider/localization_provider.h"
#include "localization/app_localization.h"
#include "provider/order_provider.h"
#include "provider/order_uploader.h"
#include "provider/config_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "provider/reservation_provider.h"
#include "provider/theme_provider.h"
#include "provider/till_settings.h"
#include "sql/database_helper.h"
#include "utill/api_base_url.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QProcess>
#include <QSignalSpy>
#include "engine_root.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;
using namespace brimvale::test;

namespace {

// Everything the program logs during the journeys, debug included.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    g_log << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message;
    if (type != QtDebugMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

QString run(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TstCounterJourneys final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder; // preferences and data folder, kept across the restart
    // The journeys void and reprint sales that stay on this counter: the
    // back-end offers no upload until the upload journey switches it on.
    BackendProcess m_backend{{QStringLiteral("--no-order-upload")}};
    std::unique_ptr<MountedRoot> m_mounted;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowDriver> m_ui;
    QQuickWindow *m_window = nullptr;
    QStringList m_shots;
    qint64 m_plainProduct = 0;
    qint64 m_orderId = 0;
    /// The counter's time for the whole run: noon of the day the back-end
    /// started (its seeded reservations are around that day), so that no
    /// step sees the date change when the run crosses midnight.
    QDateTime m_now;
    QString m_token; // the session's token, to look for where it must not be

    /// The pictures of a run on a real X window go to screenshots/journeys
    /// (the README's come from there); others to journeys-<platform>.
    /// BRIMVALE_JOURNEY_WINDOW=WIDTHxHEIGHT runs the journeys in a window of
    /// that size (their pictures go to a folder named after it) instead of
    /// the window's own size.
    static QSize windowSize() {
        const QStringList parts = qEnvironmentVariable("BRIMVALE_JOURNEY_WINDOW").split(QLatin1Char('x'));
        return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
    }
    static QString screenshotFolder() {
        const QString platform = QGuiApplication::platformName();
        const QSize size = windowSize();
        return QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/journeys") +
               (platform == QLatin1String("xcb") ? QString() : QLatin1Char('-') + platform) +
               (size.isValid() ? QStringLiteral("-%1x%2").arg(size.width()).arg(size.height()) : QString());
    }

    /// Saves a picture of the window and logs what looks cut or outside it.
    void shot(const QString &name) {
        const QString path = m_ui->screenshot(name);
        if (!path.isEmpty())
            m_shots << path;
        for (const QString &finding : m_ui->layoutFindings())
            qInfo().noquote() << QStringLiteral("layout of %1: %2").arg(name, finding);
    }

    /// Starts the program over the kept folder: the root, the engine, the window.
    bool start(std::shared_ptr<Connectivity> connectivity = nullptr) {
        m_mounted = std::make_unique<MountedRoot>(m_folder.path(), std::make_shared<Clock>([this] { return m_now; }));
        if (connectivity)
            sl().setInstance<Connectivity>(std::move(connectivity));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::attachRoot(*m_engine, m_mounted->root(), *QCoreApplication::instance());
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        if (m_engine->rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return false;
        if (const QSize size = windowSize(); size.isValid())
            m_window->resize(size);
        if (!QTest::qWaitForWindowExposed(m_window))
            return false;
        m_ui = std::make_unique<WindowDriver>(m_window, screenshotFolder());
        return true;
    }

    void stop() {
        m_ui.reset();
        m_engine.reset();
        m_window = nullptr;
        m_mounted.reset();
    }

    // The print dialog that just opened sends its document to `path` as PDF;
    // the text of the document.
    QString printThroughDialogTo(const QString &path) {
        const QString failed = QStringLiteral("<no print dialog>");
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000))
            return failed;
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return failed;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !fileName)
            return failed;
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        fileName->setText(path);
        dialog->accept();
        if (!QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 10000))
            return QStringLiteral("<nothing printed>");
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    }

private slots:
    void initTestCase() {
        QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=true"));
        g_previousHandler = qInstallMessageHandler(keepLog);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_now = QDateTime(QDate::currentDate(), QTime(12, 0));
        ApiBaseUrl::setOverride(m_backend.baseUrl().toString());
        QVERIFY(start());
    }

    void cleanupTestCase() {
        stop();
        qInstallMessageHandler(g_previousHandler);
        qInfo().noquote() << "Screenshots:";
        for (const QString &path : std::as_const(m_shots))
            qInfo().noquote() << QStringLiteral("  ") + path;
    }

    // 1. First start: the login page with the demonstration credentials,
    // sign-in with remember-me, loading to 100 %, the dashboard.
    void firstStart() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        // The splash page decides after a second: nobody is signed in.
        QVERIFY(ui.find(QStringLiteral("splashScreen")));
        shot(QStringLiteral("01-splash"));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("testLoginBlock")));
        QCOMPARE(ui.find(QStringLiteral("testEmailText"))->property("text").toString(),
                 QStringLiteral("Email: demo@brimvale.test"));
        shot(QStringLiteral("02-login"));

        // The counter's server, set in the sign-in page's dialog as on a new
        // installation: the test names the branch, saving sends every
        // request there from then on.
        QString backendUrl = m_backend.baseUrl().toString();
        while (backendUrl.endsWith(QLatin1Char('/')))
            backendUrl.chop(1);
        ApiBaseUrl::setOverride({});
        QVERIFY(ui.click(QStringLiteral("serverLink")));
        QVERIFY(ui.waitFor(QStringLiteral("serverDialog")));
        QVERIFY(ui.click(QStringLiteral("serverAddressField")));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        ui.typeText(backendUrl);
        QVERIFY(ui.click(QStringLiteral("testServerButton")));
        QTRY_COMPARE_WITH_TIMEOUT(ui.find(QStringLiteral("serverResultText"))->property("text").toString(),
                                  QStringLiteral("Connected: branch “Brimvale Riverside”."), 15000);
        shot(QStringLiteral("02a-server-dialog"));
        QVERIFY(ui.click(QStringLiteral("saveServerButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("serverDialog")));
        QCOMPARE(sl().get<ApiClient>()->baseUrl(), backendUrl);
        QCOMPARE(ui.find(QStringLiteral("serverLink"))->property("text").toString(), QStringLiteral("Server: 127.0.0.1"));
        ApiBaseUrl::setOverride(backendUrl);

        // A wrong password shows the error row and keeps the fields.
        QVERIFY(ui.typeInto(QStringLiteral("emailField"), QStringLiteral("demo@brimvale.test")));
        QVERIFY(ui.typeInto(QStringLiteral("passwordField"), QStringLiteral("nope")));
        QVERIFY(ui.click(QStringLiteral("loginButton")));
        QVERIFY(ui.waitFor(QStringLiteral("loginErrorRow")));
        shot(QStringLiteral("03-login-error"));

        // Sign in with remember-me.
        QVERIFY(ui.click(QStringLiteral("passwordField")));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        ui.typeText(QStringLiteral("brimvale-demo"));
        QVERIFY(ui.click(QStringLiteral("rememberMeRow")));
        QVERIFY(mounted.root().providers().get<CustomAuthProvider>()->isActiveRememberMe());
        QTest::keyClick(window, Qt::Key_Tab); // keyboard path: focus leaves the box
        QVERIFY(ui.click(QStringLiteral("loginButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loadingScreen")));
        shot(QStringLiteral("04-loading"));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen"), 60000));
        auto *main = mounted.root().providers().get<MainProvider>();
        QCOMPARE(main->progress(), 100);
        QCOMPARE(ui.find(QStringLiteral("branchNameText"))->property("text").toString(),
                 QStringLiteral("Brimvale Riverside"));
        QVERIFY(mounted.root().providers().get<ProductProvider>()->productCount() > 0);
        m_token = sl().get<ApiClient>()->token().value_or(QString());
        QVERIFY(!m_token.isEmpty());
        shot(QStringLiteral("05-dashboard-light"));
    }

    // 2. Sell: a product with a "single" and a "multiple" attribute through
    // the dialog, a product without attributes twice, plus and minus, a line
    // edited through the dialog, a customer with a picked country; the order.
    void sell() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        // Sell: a product with attributes through the dialog, one without
        // straight into the cart, then place the order.
        QVERIFY(ui.waitFor(QStringLiteral("productTile_1")));
        QVERIFY(ui.click(QStringLiteral("productTile_1")));
        QVERIFY(ui.waitFor(QStringLiteral("productDetailsDialog")));
        QVERIFY(ui.waitFor(QStringLiteral("variantSelector")));
        // The first choice of the first ("single") attribute and the last of
        // the last ("multiple") one.
        QVERIFY(ui.findAll(QStringLiteral("variantSelector")).size() >= 2);
        QVERIFY(ui.clickItem(ui.findAll(QStringLiteral("variantSelector")).first()));
        QVERIFY(ui.clickItem(ui.findAll(QStringLiteral("variantSelector")).last()));
        QVERIFY(ui.click(QStringLiteral("plusButton")));
        shot(QStringLiteral("05a-product-details"));
        QVERIFY(ui.click(QStringLiteral("addItemBar")));
        QTRY_VERIFY(!ui.find(QStringLiteral("productDetailsDialog")));
        auto *products = mounted.root().providers().get<ProductProvider>();
        qint64 plain = 0;
        for (const ProductModel &p : mounted.root().selling().filteredProductList()) {
            const bool hasAttributes = std::any_of(products->attributeList().begin(), products->attributeList().end(),
                                                   [&](const Attribute &a) { return a.productId == p.id; });
            if (!hasAttributes) {
                plain = *p.id;
                break;
            }
        }
        QVERIFY(plain > 0);
        auto *cart = mounted.root().providers().get<CartProvider>();
        QTRY_COMPARE(cart->lineCount(), 1);
        QCOMPARE(cart->cartList().front().variants.size(), size_t(2));
        QCOMPARE(cart->cartList().front().quantity, qint64(2));
        // Two taps on a product without attributes: two lines.
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(plain)));
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(plain)));
        QTRY_COMPARE(cart->lineCount(), 3);
        // Plus and minus on the first line's stepper.
        QQuickItem *firstRow = ui.find(QStringLiteral("cartLine_%1").arg(cart->cartList().front().id));
        QVERIFY(firstRow);
        QVERIFY(ui.clickItem(WindowDriver::findInside(firstRow, QStringLiteral("plusButton"))));
        QTRY_COMPARE(cart->cartList().front().quantity, qint64(3));
        firstRow = ui.find(QStringLiteral("cartLine_%1").arg(cart->cartList().front().id));
        QVERIFY(ui.clickItem(WindowDriver::findInside(firstRow, QStringLiteral("minusButton"))));
        QTRY_COMPARE(cart->cartList().front().quantity, qint64(2));
        // The first line edited through the dialog: one more.
        const qint64 firstLine = cart->cartList().front().id;
        QVERIFY(ui.click(QStringLiteral("cartLine_%1").arg(firstLine)));
        QVERIFY(ui.waitFor(QStringLiteral("dialogStepper")));
        QVERIFY(ui.clickItem(WindowDriver::findInside(ui.find(QStringLiteral("dialogStepper")), QStringLiteral("plusButton"))));
        QVERIFY(ui.click(QStringLiteral("addItemBar")));
        QTRY_VERIFY(!ui.find(QStringLiteral("productDetailsDialog")));
        QCOMPARE(cart->lineCount(), 3);
        QCOMPARE(cart->cartList().front().id, firstLine);
        QCOMPARE(cart->cartList().front().quantity, qint64(3));
        QCOMPARE(cart->cartList().front().variants.size(), size_t(2));
        // The customer fields are folded until asked for.
        QQuickItem *folded = ui.find(QStringLiteral("customerNameField"));
        QVERIFY(!folded || !folded->isVisible());
        QVERIFY(ui.click(QStringLiteral("customerToggle")));
        QVERIFY(ui.typeInto(QStringLiteral("customerNameField"), QStringLiteral("Ann")));
        QVERIFY(ui.typeInto(QStringLiteral("customerPhoneField"), QStringLiteral("612345678")));
        QVERIFY(ui.click(QStringLiteral("countryCodeButton")));
        QVERIFY(ui.waitFor(QStringLiteral("countrySearchField")));
        ui.typeText(QStringLiteral("France"));
        QVERIFY(ui.waitFor(QStringLiteral("countryRow_FR")));
        shot(QStringLiteral("05a2-country-picker"));
        QVERIFY(ui.click(QStringLiteral("countryRow_FR")));
        QTRY_VERIFY(!ui.find(QStringLiteral("countryCodeDialog")));
        shot(QStringLiteral("05b-cart"));
        QVERIFY(ui.click(QStringLiteral("placeOrderButton")));
        QVERIFY(ui.waitFor(QStringLiteral("orderSuccessDialog")));
        shot(QStringLiteral("05c-order-placed"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("orderSuccessDialog")), 5000);
        QVERIFY(!ui.find(QStringLiteral("placeOrderButton")));
        auto *orders = mounted.root().providers().get<OrderProvider>();
        const auto rows = blockOn((*sl().get<DatabaseHelper>()).select("SELECT id, customer_phone FROM orders ORDER BY id DESC LIMIT 1"));
        QCOMPARE(rows.size(), size_t(1));
        m_orderId = rows.at(0).at("id").get<qint64>();
        QCOMPARE(QString::fromStdString(rows.at(0).at("customer_phone").get<std::string>()), QStringLiteral("+33612345678"));
        Q_UNUSED(orders);
    }

    // 3. Today's orders shows the order first; its details page shows the
    // lines, variants and totals the database holds.
    void todayOrders() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        // Today's orders: the order just placed, and its details page.
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard")));
        // The customer's name, then what was bought.
        QCOMPARE(ui.find(QStringLiteral("todayOrderItems"))->property("text").toString(), QStringLiteral("Ann · 3 items"));
        shot(QStringLiteral("05c1-today-orders"));
        QVERIFY(ui.click(QStringLiteral("todayOrderCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        QCOMPARE(ui.find(QStringLiteral("itemCountText"))->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(ui.find(QStringLiteral("customerNameText"))->property("text").toString(), QStringLiteral("Ann"));
        QVERIFY(!ui.find(QStringLiteral("orderDateText"))); // a local order has no server date
        // What the page shows is what the database holds.
        const auto lines = blockOn((*sl().get<DatabaseHelper>()).select(
            "SELECT quantity, variants FROM order_details WHERE order_id = ? ORDER BY id", {m_orderId}));
        QCOMPARE(ui.find(QStringLiteral("itemCountText"))->property("text").toString(), QString::number(lines.size()));
        QCOMPARE(ui.findAll(QStringLiteral("orderLine")).size(), qsizetype(lines.size()));
        QCOMPARE(ui.find(QStringLiteral("orderLineQuantity"))->property("text").toString(),
                 QStringLiteral("%1x").arg(lines.at(0).at("quantity").get<qint64>()));
        QCOMPARE(ui.findAll(QStringLiteral("variantHeading")).size(), qsizetype(2));
        const auto order = blockOn((*sl().get<DatabaseHelper>()).select("SELECT order_amount FROM orders WHERE id = ?", {m_orderId}));
        // The total of this cart (three lines, the first with two options), written out.
        QCOMPARE(order.at(0).at("order_amount").get<double>(), 48.94);
        QCOMPARE(ui.find(QStringLiteral("summary_total_amount"))->property("text").toString(), QStringLiteral("£48.94"));
        shot(QStringLiteral("05c2-order-details"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));

    }

    // 3b. Closing out: a cash sale with change and its receipt, a reprint
    // from today's orders, a void, an X report and a Z report.
    void closeOut() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        auto *cart = mounted.root().providers().get<CartProvider>();
        QTemporaryDir printed;
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        QVERIFY(ui.waitFor(QStringLiteral("productTile_1")));
        qint64 plain = 0;
        auto *products = mounted.root().providers().get<ProductProvider>();
        for (const ProductModel &p : mounted.root().selling().filteredProductList()) {
            if (std::none_of(products->attributeList().begin(), products->attributeList().end(),
                             [&](const Attribute &a) { return a.productId == p.id; })) {
                plain = *p.id;
                break;
            }
        }
        QVERIFY(plain > 0);
        m_plainProduct = plain;
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(plain)));
        QTRY_COMPARE(cart->lineCount(), 1);
        QVERIFY(ui.click(QStringLiteral("payMethod_cash")));
        // The second quick amount: the next five above the total.
        QVERIFY(ui.click(QStringLiteral("quickAmount_1")));
        QQuickItem *change = ui.waitFor(QStringLiteral("changeText"));
        QVERIFY(change);
        const double total = cart->totals().amountToPay();
        const double given = Tender::quickAmounts(total).at(1);
        QCOMPARE(change->property("text").toString(), PriceConverter::money(given - total));
        shot(QStringLiteral("05p1-cash-tender"));
        // The success view closes two seconds after the sale; a picture of
        // it under the sanitizers on X takes about that long, so here it
        // stays a little longer (the two seconds are tested with the checkout).
        QQuickItem *buyView = ui.find(QStringLiteral("buyView"));
        QVERIFY(buyView);
        auto *checkout = buyView->findChild<CheckoutController *>(QStringLiteral("checkoutController"));
        QVERIFY(checkout);
        checkout->setSuccessDelay(std::chrono::milliseconds(8000));
        QVERIFY(ui.click(QStringLiteral("placeOrderButton")));
        QVERIFY(ui.waitFor(QStringLiteral("orderSuccessDialog")));
        QCOMPARE(ui.find(QStringLiteral("successChange"))->property("text").toString(),
                 PriceConverter::convertPrice(given - total));
        shot(QStringLiteral("05p2-sale-with-change"));
        QVERIFY(ui.click(QStringLiteral("printReceiptButton")));
        const QString sale = printThroughDialogTo(printed.filePath(QStringLiteral("sale.pdf")));
        QVERIFY2(sale.contains(QLatin1String("Paid by:")) && sale.contains(QLatin1String("Cash")), qPrintable(sale));
        QVERIFY2(sale.contains(QStringLiteral("Change:")) && sale.contains(PriceConverter::convertPrice(given - total)),
                 qPrintable(sale));
        QVERIFY2(sale.contains(QLatin1String("Brimvale Riverside")), qPrintable(sale));
        QVERIFY(!sale.contains(QLatin1String("Copy")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("orderSuccessDialog")), 10000);
        checkout->setSuccessDelay(std::chrono::milliseconds(2000));
        const auto rows = blockOn((*sl().get<DatabaseHelper>()).select(
            "SELECT o.id, p.method, p.tendered, p.receipt_number FROM orders o JOIN order_payments p "
            "ON p.order_id = o.id ORDER BY o.id DESC LIMIT 1"));
        QCOMPARE(rows.size(), size_t(1));
        const qint64 saleId = rows.at(0).at("id").get<qint64>();
        QCOMPARE(rows.at(0).at("tendered").get<double>(), given);

        // Today's orders: this sale's receipt again, marked as a copy.
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard")));
        const QString totalText = QStringLiteral("Total: ") + PriceConverter::convertPrice(total);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = ui.findWithText(QStringLiteral("todayOrderCard"), totalText)));
        // The card names the sale by its receipt number and time.
        const QString receiptNo = QStringLiteral("Receipt no. %1").arg(rows.at(0).at("receipt_number").get<qint64>(), 6, 10,
                                                                       QLatin1Char('0'));
        QVERIFY(WindowDriver::findInside(card, QStringLiteral("todayOrderHeading"))
                    ->property("text").toString().startsWith(receiptNo + QStringLiteral(" · ")));
        QVERIFY(ui.clickItem(WindowDriver::findInside(card, QStringLiteral("todayOrderPrintButton"))));
        const QString copy = printThroughDialogTo(printed.filePath(QStringLiteral("copy.pdf")));
        QVERIFY2(copy.contains(QLatin1String("Copy")), qPrintable(copy));

        // Its details page: void it with a reason.
        QVERIFY(ui.clickItem(WindowDriver::findInside(card, QStringLiteral("todayOrderCardArea"))));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("paymentText")));
        QVERIFY(ui.click(QStringLiteral("voidOrderButton")));
        QVERIFY(ui.waitFor(QStringLiteral("voidReasonField")));
        QVERIFY(ui.typeInto(QStringLiteral("voidReasonField"), QStringLiteral("Rang up by mistake")));
        shot(QStringLiteral("05p3-void-dialog"));
        QVERIFY(ui.click(QStringLiteral("voidConfirmButton")));
        QVERIFY(ui.waitFor(QStringLiteral("voidedBadge")));
        QTRY_VERIFY(ui.find(QStringLiteral("voidedBadge"))->isVisible());
        QVERIFY(!ui.find(QStringLiteral("voidOrderButton")) || !ui.find(QStringLiteral("voidOrderButton"))->isVisible());
        shot(QStringLiteral("05p4-order-voided"));
        QVERIFY(ui.click(QStringLiteral("reprintReceiptButton")));
        const QString voided = printThroughDialogTo(printed.filePath(QStringLiteral("void.pdf")));
        QVERIFY2(voided.contains(QLatin1String("VOID")) && voided.contains(QLatin1String("Rang up by mistake")),
                 qPrintable(voided));
        const auto stored = blockOn((*sl().get<DatabaseHelper>()).select(
            "SELECT reason FROM order_voids WHERE order_id = ?", {saleId}));
        QCOMPARE(QString::fromStdString(stored.at(0).at("reason").get<std::string>()),
                 QStringLiteral("Rang up by mistake"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QTRY_VERIFY(ui.find(QStringLiteral("todayOrderVoided")) && ui.find(QStringLiteral("todayOrderVoided"))->isVisible());

        // The day report: an X report, then the day closed by a Z report.
        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.click(QStringLiteral("dayReportButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dayReportScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("cashExpectedRow")));
        QTRY_VERIFY(ui.find(QStringLiteral("voidsRow")) &&
                    ui.find(QStringLiteral("voidsRow"))->property("value").toString().startsWith(QLatin1String("1 ")));
        shot(QStringLiteral("05p5-day-report"));
        QVERIFY(ui.click(QStringLiteral("printXReportButton")));
        const QString x = printThroughDialogTo(printed.filePath(QStringLiteral("x.pdf")));
        QVERIFY2(x.contains(QLatin1String("X report")) && x.contains(QLatin1String("Cash expected")), qPrintable(x));
        QVERIFY(ui.click(QStringLiteral("closeDayButton")));
        QVERIFY(ui.waitFor(QStringLiteral("closeDayConfirmButton")));
        shot(QStringLiteral("05p6-close-day"));
        QVERIFY(ui.click(QStringLiteral("closeDayConfirmButton")));
        const QString z = printThroughDialogTo(printed.filePath(QStringLiteral("z.pdf")));
        QVERIFY2(z.contains(QLatin1String("Z report 1")), qPrintable(z));
        QVERIFY(ui.waitFor(QStringLiteral("reprintZButton_1")));
        // The day is closed: nothing is left for a second Z report.
        QTRY_VERIFY(!ui.find(QStringLiteral("closeDayButton"))->isEnabled());
        shot(QStringLiteral("05p7-day-closed"));
        const auto closings = blockOn((*sl().get<DatabaseHelper>()).select("SELECT number FROM day_closings"));
        QCOMPARE(closings.size(), size_t(1));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
    }

    // 4. History: an order's details. Bills: the end of the list loads page
    // 2 and 3; a receipt printed to a PDF file through the print dialog.
    void historyAndBills() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        // The first page fails once: its error and "Try again", not the empty text.
        QVERIFY(m_backend.addFault({{"path", "/api/v1/pos-system/customer/order/bills"}, {"kind", "status"},
                                    {"status", 500}, {"times", 1}}));
        QVERIFY(ui.click(QStringLiteral("pageButton_bills")));
        QQuickItem *retry = ui.waitFor(QStringLiteral("retryButton"));
        QVERIFY(retry);
        QCOMPARE(retry->property("text").toString(), QStringLiteral("Try again")); // its accessible name too
        QVERIFY(ui.find(QStringLiteral("loadErrorText")));
        QVERIFY(!ui.find(QStringLiteral("noDataTitle")));
        shot(QStringLiteral("05d0-bills-error"));
        QVERIFY(ui.clickItem(retry));

        // The server's bills and history, paged; a history order's details.
        QVERIFY(ui.waitFor(QStringLiteral("billCard")));
        QVERIFY(!ui.find(QStringLiteral("retryButton")));
        QVERIFY(ui.find(QStringLiteral("printButton")));
        shot(QStringLiteral("05d-bills"));

        // Scrolling to the very end loads the next page until the 120 bills are in.
        auto *orders = mounted.root().providers().get<OrderProvider>();
        QQuickItem *grid = ui.find(QStringLiteral("billGrid"));
        QVERIFY(grid);
        QTRY_COMPARE(orders->bills().items.size(), size_t(50));
        for (const size_t expected : {size_t(100), size_t(120), size_t(120)}) {
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
            QTRY_COMPARE(orders->bills().items.size(), expected);
            QTRY_VERIFY(!orders->isBillsBottomLoading());
        }
        QCOMPARE(grid->property("count").toInt(), 120);

        // The second bill's receipt (found by its number, not by its place
        // in the grid) printed through the desktop's print dialog to a PDF file.
        QTemporaryDir printed;
        const QString receipt = printed.filePath(QStringLiteral("receipt.pdf"));
        QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
        const qint64 billId = *orders->bills().items.at(1).orderId;
        QVERIFY(billId != *orders->bills().items.front().orderId);
        QQuickItem *billCard = nullptr;
        QTRY_VERIFY((billCard = ui.findWithText(QStringLiteral("billCard"), QStringLiteral("#%1").arg(billId))));
        QVERIFY(ui.clickItem(WindowDriver::findInside(billCard, QStringLiteral("printButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        fileName->setText(receipt);
        dialog->accept();
        QTRY_COMPARE(mounted.root().messenger().lastMessage(), QStringLiteral("The receipt was saved to %1.").arg(receipt));
        QVERIFY(QFileInfo(receipt).size() > 0);
        QVERIFY2(run(QStringLiteral("pdfinfo"), {receipt}).contains(QLatin1String("300 x")), "not a 300-point page");
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), receipt, QStringLiteral("-")});
        QVERIFY(text.contains(QLatin1String("Invoice")));
        QVERIFY(text.contains(QLatin1String("Thank you for your purchase!")));
        QVERIFY2(text.contains(QStringLiteral("#%1").arg(billId)), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("#%1").arg(*orders->bills().items.front().orderId)));
        QVERIFY(ui.click(QStringLiteral("pageButton_history")));
        QVERIFY(ui.waitFor(QStringLiteral("historyCard")));
        shot(QStringLiteral("05e-history"));
        QVERIFY(ui.click(QStringLiteral("historyCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("orderDateText")));
        shot(QStringLiteral("05f-history-details"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
    }

    // 4b. The back office: once the back-end offers the upload, the sales of
    // this counter go to it. While it is unavailable the dashboard's footer
    // says how many wait and why; "Upload now" sends them once it is back,
    // and they appear in the branch's history, the voided sale voided.
    void uploadToBackOffice() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        const QString uploadPath = QStringLiteral("/api/v1/pos-system/customer/order/upload");
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        QVERIFY(ui.waitFor(QStringLiteral("productTile_1")));
        QVERIFY(!ui.find(QStringLiteral("uploadStatusBar")) || !ui.find(QStringLiteral("uploadStatusBar"))->isVisible());

        QCOMPARE(sendRequest(m_backend.request(QStringLiteral("/__test/order-upload")), "PUT",
                             QByteArrayLiteral("{\"enabled\": true}"))
                     .status,
                 200);
        QVERIFY(m_backend.addFault({{"path", "=" + uploadPath.toStdString()}, {"kind", "status"}, {"status", 503}}));
        // The next configuration answer (every start reads one) brings the offer.
        QVERIFY(blockOn(mounted.root().providers().get<ConfigProvider>()->getConfigInfoGeneral()).isSuccess);
        OrderUploader &uploader = mounted.root().uploader();
        QTRY_VERIFY_WITH_TIMEOUT(uploader.isIdle() && !uploader.lastError().isEmpty(), 10000);
        const int waiting = uploader.waitingCount();
        QVERIFY(waiting >= 2);
        QQuickItem *bar = ui.waitFor(QStringLiteral("uploadStatusBar"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(ui.find(QStringLiteral("uploadWaitingText"))->property("text").toString(),
                 QStringLiteral("%1 orders waiting to upload").arg(waiting));
        // The back office answers with an error: said apart from the network, with its reason.
        QQuickItem *reach = ui.waitFor(QStringLiteral("backOfficeText"));
        QVERIFY(reach);
        QVERIFY2(reach->property("text").toString().contains(QStringLiteral("Service Unavailable")),
                 qPrintable(reach->property("text").toString()));
        QVERIFY(ui.find(QStringLiteral("backOfficeBadge")));
        shot(QStringLiteral("05q1-upload-waiting"));
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));
        shot(QStringLiteral("05q2-upload-waiting-dark"));
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));

        QVERIFY(m_backend.clearFaults());
        QVERIFY(ui.click(QStringLiteral("uploadNowButton")));
        QTRY_VERIFY_WITH_TIMEOUT(uploader.isIdle() && uploader.waitingCount() == 0, 10000);
        QTRY_VERIFY(!ui.find(QStringLiteral("uploadStatusBar")) || !ui.find(QStringLiteral("uploadStatusBar"))->isVisible());
        QCOMPARE(m_backend.get(QStringLiteral("/__test/uploaded-orders")).json().size(), size_t(waiting));

        // The newest history order is this counter's last sale.
        const auto last = blockOn((*sl().get<DatabaseHelper>()).select(
            "SELECT u.server_order_id FROM orders o JOIN order_uploads u ON u.order_id = o.id ORDER BY o.id DESC LIMIT 1"));
        const qint64 serverId = last.front()["server_order_id"].get<qint64>();
        QVERIFY(ui.click(QStringLiteral("pageButton_history")));
        QVERIFY(ui.waitFor(QStringLiteral("historyCard")));
        auto *orders = mounted.root().providers().get<OrderProvider>();
        QTRY_VERIFY(!orders->historyOrders().items.empty() &&
                    orders->historyOrders().items.front().id.value_or(0) == serverId);
        // The sale voided at the counter went with its void: the history
        // shows it voided, and it alone.
        QTRY_COMPARE(ui.findAll(QStringLiteral("historyOrderVoided")).size(), 1);
        QVERIFY(ui.findWithText(QStringLiteral("historyOrderVoided"), QStringLiteral("Voided")));
        shot(QStringLiteral("05q3-history-with-counter-sales"));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
    }

    // 5. Reservations: a failed check, a booking, the list, the day filter,
    // a sheet, a cancellation that shows after the reload.
    void reservations() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        Messenger &messenger = mounted.root().messenger();
        QVERIFY(ui.click(QStringLiteral("reservationTab")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationSaveButton")));
        shot(QStringLiteral("05g-reservation-form"));
        QVERIFY(ui.click(QStringLiteral("reservationSaveButton")));
        QTRY_COMPARE(messenger.lastMessage(), QStringLiteral("Please enter the customer's name"));
        QVERIFY(ui.typeInto(QStringLiteral("reservationNameField"), QStringLiteral("Ann Lee")));
        QVERIFY(ui.typeInto(QStringLiteral("reservationPhoneField"), QStringLiteral("7700900123")));
        QVERIFY(ui.typeInto(QStringLiteral("reservationGuestsField"), QStringLiteral("4")));
        QVERIFY(ui.click(QStringLiteral("reservationDayBox")));
        QVERIFY(ui.waitFor(QStringLiteral("datePickerGrid")));
        const QDate tomorrow = m_now.date().addDays(1);
        if (tomorrow.month() != m_now.date().month())
            QVERIFY(ui.click(QStringLiteral("datePickerNext")));
        QVERIFY(ui.click(QStringLiteral("day_%1_%2_%3").arg(tomorrow.year()).arg(tomorrow.month()).arg(tomorrow.day())));
        shot(QStringLiteral("05h-day-picker"));
        QVERIFY(ui.click(QStringLiteral("datePickerOk")));
        QTRY_VERIFY(!ui.find(QStringLiteral("datePickerGrid")));
        QVERIFY(ui.click(QStringLiteral("reservationTimeBox")));
        QVERIFY(ui.waitFor(QStringLiteral("hourWheel")));
        shot(QStringLiteral("05i-hour-picker"));
        QVERIFY(ui.click(QStringLiteral("pmChip")));
        QVERIFY(ui.click(QStringLiteral("hourOkButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("hourWheel")));
        QVERIFY(ui.find(QStringLiteral("changeTimeButton")));
        shot(QStringLiteral("05j-reservation-filled"));
        QVERIFY(ui.click(QStringLiteral("reservationSaveButton")));
        QTRY_COMPARE(messenger.lastMessage(), QStringLiteral("Reservation saved"));
        // The list fails once: its error and "Try again", not an endless spinner.
        QVERIFY(m_backend.addFault({{"path", "/api/v1/pos-system/customer/restaurant_table/get-all-reservations"},
                                    {"kind", "status"}, {"status", 500}, {"times", 1}}));
        QVERIFY(ui.click(QStringLiteral("showReservationsArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("allReservationScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("retryButton")));
        QVERIFY(!ui.find(QStringLiteral("noReservationsText")));
        shot(QStringLiteral("05k0-reservations-error"));
        QVERIFY(ui.click(QStringLiteral("retryButton")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationCard")));
        shot(QStringLiteral("05k-reservations"));
        auto *reservations = mounted.root().providers().get<ReservationProvider>();
        QTRY_VERIFY(ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee")));

        // Today's reservations only.
        QVERIFY(ui.click(QStringLiteral("reservationFilterMenuButton")));
        QVERIFY(ui.waitFor(QStringLiteral("todayReservationItem")));
        QVERIFY(ui.click(QStringLiteral("todayReservationItem")));
        QTRY_COMPARE(reservations->selectedFilterDate(), std::optional<QDate>(m_now.date()));
        QTRY_COMPARE(ui.findAll(QStringLiteral("reservationCard")).size(),
                     qsizetype(reservations->filteredReservationList().size()));
        QVERIFY(!ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee")));
        shot(QStringLiteral("05k2-reservations-today"));

        // Tomorrow's, through the calendar: ours is there.
        QVERIFY(ui.click(QStringLiteral("reservationFilterMenuButton")));
        QVERIFY(ui.waitFor(QStringLiteral("chooseDateItem")));
        QVERIFY(ui.click(QStringLiteral("chooseDateItem")));
        QVERIFY(ui.waitFor(QStringLiteral("datePickerGrid")));
        if (tomorrow.month() != m_now.date().month())
            QVERIFY(ui.click(QStringLiteral("datePickerNext")));
        QVERIFY(ui.click(QStringLiteral("day_%1_%2_%3").arg(tomorrow.year()).arg(tomorrow.month()).arg(tomorrow.day())));
        QVERIFY(ui.click(QStringLiteral("datePickerOk")));
        QTRY_COMPARE(reservations->selectedFilterDate(), std::optional<QDate>(tomorrow));
        QTRY_VERIFY(!ui.find(QStringLiteral("datePickerGrid")));
        QQuickItem *mine = nullptr;
        QTRY_VERIFY((mine = ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee"))));

        // Its sheet, and the cancellation from there: dialog and sheet close.
        QVERIFY(ui.clickItem(mine));
        QVERIFY(ui.waitFor(QStringLiteral("reservationDetailsBottomSheet")));
        QCOMPARE(ui.find(QStringLiteral("detail_reservation_by_name"))->property("text").toString(), QStringLiteral("Ann Lee"));
        shot(QStringLiteral("05l-reservation-details"));
        QVERIFY(ui.click(QStringLiteral("sheetCancelReservationButton")));
        QVERIFY(ui.waitFor(QStringLiteral("cancelReservationConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("cancelReservationYesButton")));
        QTRY_COMPARE(messenger.lastMessage(), QStringLiteral("Reservation cancelled"));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelReservationConfirmationDialog")));
        QTRY_VERIFY(!ui.find(QStringLiteral("reservationDetailsBottomSheet")));
        // After a reload it shows as cancelled.
        QVERIFY(ui.click(QStringLiteral("reloadReservationsButton")));
        QTRY_VERIFY(!reservations->isListLoading());
        QTRY_VERIFY((mine = ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee"))));
        QTRY_VERIFY(ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee")) &&
                    [&] {
                        QQuickItem *card = ui.findWithText(QStringLiteral("reservationCard"), QStringLiteral("Ann Lee"));
                        return card && WindowDriver::contains(card, QStringLiteral("Cancelled"));
                    }());
        shot(QStringLiteral("05l2-reservation-cancelled"));

        // The question from a card; "no" closes it and nothing changes, on
        // the card or on the server.
        const auto statuses = [&] {
            QStringList all;
            for (const ReservationModel &r : reservations->reservationList().value_or(std::vector<ReservationModel>{}))
                all << QStringLiteral("%1 %2").arg(r.id.value_or(0)).arg(r.status.value_or(QString()));
            return all;
        };
        const QStringList before = statuses();
        QQuickItem *asked = ui.find(QStringLiteral("cardCancelReservationButton"));
        QVERIFY(asked);
        QQuickItem *askedCard = asked;
        while (askedCard && askedCard->objectName() != QLatin1String("reservationCard"))
            askedCard = askedCard->parentItem();
        QVERIFY(askedCard);
        const QString askedName =
            WindowDriver::findInside(askedCard, QStringLiteral("reservationNameText"))->property("text").toString();
        QVERIFY(ui.clickItem(asked));
        QVERIFY(ui.waitFor(QStringLiteral("cancelReservationConfirmationDialog")));
        shot(QStringLiteral("05m-cancel-reservation"));
        const QString lastMessage = messenger.lastMessage();
        QVERIFY(ui.click(QStringLiteral("cancelReservationNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelReservationConfirmationDialog")));
        QCOMPARE(messenger.lastMessage(), lastMessage);
        QVERIFY(ui.findWithText(QStringLiteral("reservationCard"), askedName));
        QVERIFY(ui.click(QStringLiteral("reloadReservationsButton")));
        QTRY_VERIFY(!reservations->isListLoading());
        QCOMPARE(statuses(), before);
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
    }

    // A sale from the keyboard alone, as a scanner or a cashier types: two
    // letters of each name and Enter, the options from the keys, F9.
    void keyboardSale() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        CartProvider &cart = *mounted.root().providers().get<CartProvider>();
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        QVERIFY(ui.waitFor(QStringLiteral("searchField")));
        auto *search = ui.find(QStringLiteral("searchField"));
        QTRY_VERIFY(search->hasActiveFocus());
        QCOMPARE(cart.lineCount(), 0);
        int keys = 0;
        const auto type = [&](const QString &text) {
            ui.typeText(text);
            keys += int(text.size());
        };
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(m_window, k, mods);
            ++keys;
        };
        // Sells the best match of `word`; a product with options gets its
        // first option of the first group.
        int dialogs = 0;
        const auto sell = [&](const QString &word) {
            const int before = cart.lineCount();
            type(word);
            key(Qt::Key_Return);
            if (ui.find(QStringLiteral("productDetailsDialog"))) {
                ++dialogs;
                QTRY_COMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("variantRow"));
                key(Qt::Key_Space);
                key(Qt::Key_Return, Qt::ControlModifier);
                QTRY_VERIFY(!ui.find(QStringLiteral("productDetailsDialog")));
            }
            QTRY_COMPARE(cart.lineCount(), before + 1);
            QTRY_VERIFY(search->hasActiveFocus());
            QCOMPARE(search->property("text").toString(), QString());
        };
        // Two letters find each: the best match is highlighted.
        sell(QStringLiteral("le"));
        sell(QStringLiteral("fr"));
        sell(QStringLiteral("ma"));
        QCOMPARE(cart.lineCount(), 3);
        shot(QStringLiteral("05k1-keyboard-sale"));
        QSignalSpy saved(mounted.root().providers().get<OrderProvider>(), &OrderProvider::orderSaved);
        key(Qt::Key_F9);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
        QTRY_COMPARE(cart.lineCount(), 0);
        QTRY_VERIFY(search->hasActiveFocus());
        qInfo().noquote() << QStringLiteral("a three-item sale from the keyboard took %1 keys (%2 with options)")
                                 .arg(keys)
                                 .arg(dialogs);
        // Three keys an item, two more for a product's option, F9.
        QCOMPARE(keys, 10 + 2 * dialogs);
    }

    // 5l. A customer's order held while the next one is served, then taken
    // back from the held list with the keys: lines and name come back.
    void heldOrder() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        CartProvider &cart = *mounted.root().providers().get<CartProvider>();
        auto *search = ui.find(QStringLiteral("searchField"));
        QVERIFY(search);
        QTRY_VERIFY(search->hasActiveFocus());
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(m_plainProduct)));
        QTRY_COMPARE(cart.lineCount(), 1);
        QTest::keyClick(m_window, Qt::Key_F4);
        QQuickItem *nameField = ui.find(QStringLiteral("customerNameField"));
        QVERIFY(nameField);
        QTRY_VERIFY(m_window->activeFocusItem() && nameField->isAncestorOf(m_window->activeFocusItem()));
        ui.typeText(QStringLiteral("Maya"));
        QTRY_COMPARE(cart.customerName(), QStringLiteral("Maya"));
        QTest::keyClick(m_window, Qt::Key_F8);
        QTRY_COMPARE(cart.lineCount(), 0);
        QCOMPARE(cart.customerName(), QString());
        QQuickItem *held = ui.waitFor(QStringLiteral("heldCartsButton"));
        QVERIFY(held);
        QTRY_VERIFY(search->hasActiveFocus());

        // The next customer: one item, then Maya's order again.
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(m_plainProduct)));
        QTRY_COMPARE(cart.lineCount(), 1);
        QVERIFY(ui.clickItem(held));
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = m_window->activeFocusItem()) && first->objectName().startsWith(QStringLiteral("restoreHeld_")));
        shot(QStringLiteral("05l1-held-orders"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(cart.customerName(), QStringLiteral("Maya"));
        QCOMPARE(cart.lineCount(), 1);
        QTRY_COMPARE(nameField->property("text").toString(), QStringLiteral("Maya"));
        // The other customer's cart is held in its place.
        QTRY_COMPARE(mounted.root().cartKeeper().heldCount(), 1);
        QVERIFY(ui.click(QStringLiteral("resetCartButton")));
        QTRY_COMPARE(cart.lineCount(), 0);
    }

    // 6. The dark theme on every page, and back.
    // A thermal receipt printer on the network, set up in the settings: the
    // test print reaches it as ESC/POS and ends with a cut; switched off
    // again, receipts go the way they went before.
    void thermalPrinter() {
        WindowDriver &ui = *m_ui;
        QQuickWindow *window = m_window;
        FakeEscPosPrinter printer;
        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        const auto chooseKind = [&](int index) {
            QQuickItem *box = ui.find(QStringLiteral("thermalKindBox"));
            if (!box)
                return false;
            box->setProperty("currentIndex", index);
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
            return true;
        };
        QVERIFY(chooseKind(1)); // network: the address is asked for next
        QVERIFY(ui.click(QStringLiteral("thermalAddressField")));
        ui.typeText(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        QTest::keyClick(window, Qt::Key_Return);
        auto &till = m_mounted->root().till();
        QTRY_COMPARE(till.thermalPrinter(), printer.address());
        QVERIFY(ui.click(QStringLiteral("testPrintButton")));
        QTRY_COMPARE_WITH_TIMEOUT(printer.jobs().size(), 1, 10000);
        const auto events = EscPosDecoder::decode(printer.jobs().constFirst());
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.constLast().kind, EscPosEvent::Kind::Cut);
        // The whole section in view, once the test print's message is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("snackBar")), 10000);
        ui.find(QStringLiteral("drawerKickSwitch"))->forceActiveFocus();
        shot(QStringLiteral("11b-thermal-printer"));
        QVERIFY(chooseKind(0));
        QTRY_VERIFY(till.thermalPrinter().isEmpty());
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
    }

    // Languages: the settings' picker makes the pages again in the chosen
    // language and keeps the choice; the settings and the selling page in
    // German, French and Spanish, then English again.
    void languages() {
        WindowDriver &ui = *m_ui;
        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        shot(QStringLiteral("11-settings"));
        const auto choose = [&](const QString &code) {
            QQuickItem *box = ui.find(QStringLiteral("languageBox"));
            if (!box)
                return false;
            int index = -1;
            QMetaObject::invokeMethod(box, "indexOfValue", Q_RETURN_ARG(int, index), Q_ARG(QVariant, code));
            if (index < 0)
                return false;
            box->setProperty("currentIndex", index);
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
            return QTest::qWaitFor([&] {
                const AppLocalization *texts = AppLocalization::of();
                return texts && texts->locale().languageCode == code && ui.find(QStringLiteral("settingsScreen"));
            }, 10000);
        };
        const QList<std::pair<QString, QString>> languages{{QStringLiteral("de"), QStringLiteral("Sprache")},
                                                           {QStringLiteral("fr"), QStringLiteral("Langue")},
                                                           {QStringLiteral("es"), QStringLiteral("Idioma")}};
        for (const auto &[code, heading] : languages) {
            QVERIFY2(choose(code), qPrintable(code));
            QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
            QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
            QVERIFY2(WindowDriver::contains(ui.find(QStringLiteral("settingsScreen")), heading), qPrintable(heading));
            shot(QStringLiteral("11-settings-%1").arg(code));
            QVERIFY(ui.click(QStringLiteral("pageButton_home")));
            QVERIFY(ui.waitFor(QStringLiteral("productTile_%1").arg(m_plainProduct)));
            shot(QStringLiteral("11-selling-%1").arg(code));
            QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
            QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        }
        QVERIFY(choose(QStringLiteral("en")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        QCOMPARE(m_mounted->root().providers().get<LocalizationProvider>()->languageCode(), QStringLiteral("en"));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
    }

    void themes() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        auto *theme = mounted.root().providers().get<ThemeProvider>();
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));
        QVERIFY(theme->darkTheme());
        shot(QStringLiteral("06-dashboard-dark"));
        // The payment part of the checkout, dark: cash with change due.
        QVERIFY(ui.click(QStringLiteral("buyTab")));
        QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(m_plainProduct)));
        QVERIFY(ui.click(QStringLiteral("payMethod_cash")));
        QVERIFY(ui.click(QStringLiteral("quickAmount_1")));
        QVERIFY(ui.waitFor(QStringLiteral("changeText")));
        shot(QStringLiteral("06-cash-tender-dark"));
        QVERIFY(ui.click(QStringLiteral("resetCartButton")));
        QTRY_COMPARE(mounted.root().providers().get<CartProvider>()->lineCount(), 0);
        QVERIFY(ui.click(QStringLiteral("productTile_1")));
        QVERIFY(ui.waitFor(QStringLiteral("variantSelector")));
        shot(QStringLiteral("06-product-details-dark"));
        QVERIFY(ui.click(QStringLiteral("closeDetailsButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("productDetailsDialog")));
        QVERIFY(ui.click(QStringLiteral("countryCodeButton")));
        QVERIFY(ui.waitFor(QStringLiteral("countryList")));
        shot(QStringLiteral("06-country-picker-dark"));
        QVERIFY(ui.click(QStringLiteral("countryDialogClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("countryList")));
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard")));
        shot(QStringLiteral("06a-today-orders-dark"));
        QVERIFY(ui.click(QStringLiteral("todayOrderCardArea")));
        QVERIFY(ui.waitForPage(QStringLiteral("orderDetailsScreen")));
        shot(QStringLiteral("06b-order-details-dark"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QVERIFY(ui.click(QStringLiteral("pageButton_bills")));
        QVERIFY(ui.waitFor(QStringLiteral("billCard")));
        shot(QStringLiteral("06c-bills-dark"));
        QVERIFY(ui.click(QStringLiteral("pageButton_home")));
        QVERIFY(ui.click(QStringLiteral("reservationTab")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationSaveButton")));
        shot(QStringLiteral("06d-reservation-form-dark"));
        QVERIFY(ui.click(QStringLiteral("reservationDayBox")));
        QVERIFY(ui.waitFor(QStringLiteral("datePickerGrid")));
        shot(QStringLiteral("06e-day-picker-dark"));
        QVERIFY(ui.click(QStringLiteral("datePickerCancel")));
        QTRY_VERIFY(!ui.find(QStringLiteral("datePickerGrid")));
        QVERIFY(ui.click(QStringLiteral("reservationTimeBox")));
        QVERIFY(ui.waitFor(QStringLiteral("hourWheel")));
        shot(QStringLiteral("06e2-hour-picker-dark"));
        QVERIFY(ui.click(QStringLiteral("hourCancelButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("hourWheel")));
        QVERIFY(ui.click(QStringLiteral("showReservationsArea")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationCard")));
        shot(QStringLiteral("06f-reservations-dark"));
        QVERIFY(ui.click(QStringLiteral("cardCancelReservationButton")));
        QVERIFY(ui.waitFor(QStringLiteral("cancelReservationConfirmationDialog")));
        shot(QStringLiteral("06f2-cancel-reservation-dark"));
        QVERIFY(ui.click(QStringLiteral("cancelReservationNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("cancelReservationConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("reservationCardArea")));
        QVERIFY(ui.waitFor(QStringLiteral("reservationDetailsBottomSheet")));
        shot(QStringLiteral("06g-reservation-details-dark"));
        QVERIFY(ui.click(QStringLiteral("closeSheetButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("reservationDetailsBottomSheet")));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));

        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        shot(QStringLiteral("07-settings-dark"));
        QVERIFY(ui.click(QStringLiteral("dayReportButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dayReportScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("reprintZButton_1")));
        shot(QStringLiteral("07b-day-report-dark"));
        QVERIFY(ui.click(QStringLiteral("backButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen")));
        QVERIFY(ui.click(QStringLiteral("logoutButton")));
        QVERIFY(ui.waitFor(QStringLiteral("signOutConfirmationDialog")));
        shot(QStringLiteral("07a-sign-out-dialog-dark"));
        QVERIFY(ui.click(QStringLiteral("signOutNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("themeSwitch")));
        QVERIFY(!theme->darkTheme());
        shot(QStringLiteral("08-settings-light"));
        // The sign-out dialog: an outside click does not close it; "no" does.
        QVERIFY(ui.click(QStringLiteral("logoutButton")));
        QVERIFY(ui.waitFor(QStringLiteral("signOutConfirmationDialog")));
        shot(QStringLiteral("09-sign-out-dialog"));
        QVERIFY(ui.clickAt(QPoint(10, window->height() - 10)));
        // A close would have started at the click; the look-up waits for its end.
        QVERIFY(ui.find(QStringLiteral("signOutConfirmationDialog")));
        QVERIFY(ui.click(QStringLiteral("signOutNoButton")));
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
        QCOMPARE(mounted.root().navigator().currentPage(), QStringLiteral("DashboardScreen"));
    }

    // 7. A restart with the back-end stopped and no network: the dashboard
    // opens from the local file; the badge and the bills page say offline.
    void restartOffline() {
        // A cart being built when the program stops, and the order held earlier.
        {
            WindowDriver &ui = *m_ui;
            CartKeeper &keeper = m_mounted->root().cartKeeper();
            QVERIFY(ui.click(QStringLiteral("pageButton_home")));
            QVERIFY(ui.click(QStringLiteral("productTile_%1").arg(m_plainProduct)));
            QTRY_COMPARE(m_mounted->root().providers().get<CartProvider>()->lineCount(), 1);
            QTRY_VERIFY(keeper.isIdle() && keeper.saveCount() > 0);
            QCOMPARE(keeper.heldCount(), 1);
        }
        stop();
        m_backend.stop();
        QVERIFY(start(std::make_shared<FakeConnectivity>(ConnectionKinds{})));
        WindowDriver &ui = *m_ui;
        QVERIFY(ui.waitForPage(QStringLiteral("dashboardScreen"), 20000));
        QTRY_COMPARE(ui.find(QStringLiteral("onlineBadgeText"))->property("text").toString(), QStringLiteral("Offline"));
        QVERIFY(ui.waitFor(QStringLiteral("productTile_1")));
        // Both came back with the counter.
        CartProvider &cart = *m_mounted->root().providers().get<CartProvider>();
        QTRY_COMPARE(cart.lineCount(), 1);
        QCOMPARE(cart.cartList().front().productId, QString::number(m_plainProduct));
        QTRY_COMPARE(m_mounted->root().cartKeeper().heldCount(), 1);
        QVERIFY(ui.waitFor(QStringLiteral("heldCartsButton")));
        shot(QStringLiteral("11-restart-offline"));
        QVERIFY(ui.click(QStringLiteral("resetCartButton")));
        QTRY_COMPARE(cart.lineCount(), 0);
        QVERIFY(ui.click(QStringLiteral("pageButton_bills")));
        QVERIFY(ui.waitFor(QStringLiteral("noInternetText")));
        shot(QStringLiteral("12-bills-offline"));
        QVERIFY(ui.click(QStringLiteral("pageButton_order")));
        QVERIFY(ui.waitFor(QStringLiteral("todayOrderCard"))); // today's orders come from the local file
    }

    // Sign-out: the login page with the remembered email.
    void signOut() {
        WindowDriver &ui = *m_ui;
        MountedRoot &mounted = *m_mounted;
        QQuickWindow *window = m_window;
        Q_UNUSED(window);
        Q_UNUSED(mounted);
        QVERIFY(ui.click(QStringLiteral("pageButton_settings")));
        QVERIFY(ui.waitFor(QStringLiteral("settingsScreen")));
        // "yes" signs out and shows the login page with the remembered email.
        QVERIFY(ui.click(QStringLiteral("logoutButton")));
        QVERIFY(ui.waitFor(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.click(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QCOMPARE(mounted.root().navigator().topRoute(), QStringLiteral("LoginScreen"));
        QTRY_COMPARE(ui.find(QStringLiteral("emailField"))->property("text").toString(),
                     QStringLiteral("demo@brimvale.test"));
        QVERIFY(!mounted.root().providers().get<CustomAuthProvider>()->isLoggedIn());
        // The remember-me box starts unticked at every program start; in
        // this run it keeps the user's choice.
        shot(QStringLiteral("10-login-after-sign-out"));
    }

    // After all of it, at debug level: neither the password nor the token is
    // in the log or in any file the program wrote (preferences, database and
    // its journal, box, pictures); the preference file and the data folder
    // are the owner's only.
    void noCredentialLeftBehind() {
        const QByteArray password = QByteArrayLiteral("brimvale-demo");
        QVERIFY(!m_token.isEmpty());
        // The exchanges were logged at debug level, the sign-in among them.
        QVERIFY(g_log.filter(QStringLiteral("--> POST /api/v1/pos-system/auth/login")).size() >= 2);
        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(QLatin1String(password)), qPrintable(line));
            QVERIFY2(!line.contains(m_token), qPrintable(line));
        }
        stop(); // the database and the box are closed and flushed
        int files = 0;
        QStringList seen;
        QDirIterator it(m_folder.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(password), qPrintable(path));
            QVERIFY2(!bytes.contains(m_token.toUtf8()), qPrintable(path));
            seen << QFileInfo(path).fileName();
            ++files;
        }
        QVERIFY2(seen.contains(QStringLiteral("preferences.json")) && seen.contains(QStringLiteral("app.db")),
                 qPrintable(seen.join(u' ')));
        QVERIFY(files > 10); // pictures too
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(m_folder.filePath(QStringLiteral("preferences.json"))) & others,
                 QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(m_folder.path()) & others, QFileDevice::Permissions());
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstCounterJourneys)
#include "tst_counter_journeys.moc"
