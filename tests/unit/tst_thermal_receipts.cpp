// Receipts on the thermal printer: a stored sale, a bill and the test page
// sent over TCP to the fake printer and read back, the cash drawer after cash
// sales, a failing or silent printer that leaves the sale stored and the
// checkout finished, and the till's printer settings.
#include "../support/leak_check.h"
#include "../support/escpos_decoder.h"
#include "../support/fake_escpos_printer.h"
#include "../support/language_table.h"

#include "bill_printer.h"
#include "checkout_controller.h"
#include "escpos_encoder.h"
#include "receipt.h"
#include "receipt_desk.h"
#include "sale_receipt.h"
#include "thermal_printer_form.h"

#include "data/model/cart_model.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "platform/preference_store.h"
#include "provider/cart_provider.h"
#include "provider/order_provider.h"
#include "provider/till_settings.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace brimvale;
using namespace Qt::StringLiterals;
using brimvale::test::EscPosDecoder;
using brimvale::test::EscPosEvent;
using brimvale::test::FakeEscPosPrinter;
using brimvale::test::UnansweringPort;
using Kind = EscPosEvent::Kind;

namespace {

// Sends receipts, bills and drawer pulses to a printer listening on loopback and checks the bytes
// that arrive, decoded into events, along with what the cashier is told. The printing tests build
// a till on a temporary directory, give its settings the listener's address, and run the
// coroutines to their end with blockOn. The listener gets its data through the event loop, so
// arriving jobs are awaited with QTRY macros before they are decoded. The checkout tests connect
// the controller's signals to the desk themselves. Both waits below are 400 ms, which bounds how
// long a silent printer holds up a test.
const ThermalTimeouts kShort{std::chrono::milliseconds(400), std::chrono::milliseconds(400)};

/// Never asked: a thermal printer takes the receipts instead.
class UnusedPrintService final : public PrintService {
public:
    // Counts the calls to layoutPdf and printTo; asking for the printer names is not counted.
    int asked = 0;
    [[nodiscard]] QStringList printerNames() const override { return {QStringLiteral("Counter")}; }
    // Answers Printed, as printTo does, so a job that went this way by mistake would still look
    // like a success. The counter is what gives it away.
    [[nodiscard]] QCoro::Task<PrintResult> layoutPdf(QString, Layout) override {
        ++asked;
        co_return PrintResult{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
    }
    [[nodiscard]] QCoro::Task<PrintResult> printTo(QString, QString, QByteArray) override {
        ++asked;
        co_return PrintResult{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
    }
};

// Two at 2.45 make the 4.90 that the receipts show. The name is too long for one line on either
// paper and has accented letters, so it tries wrapping and character encoding at once.
CartModel tea() {
    CartModel line;
    line.id = 501;
    line.productId = QStringLiteral("3");
    line.quantity = 2;
    line.product.id = 3;
    line.product.name = QStringLiteral("Crème brûlée with a long description of its caramel top");
    line.product.price = 2.45;
    line.variantsPrice = QStringLiteral("0");
    return line;
}

/// A till with its file, its settings and a desk that prints on it.
struct Till {
    // The desk is handed pointers to the members below, so it must not outlive them. The short
    // timeouts replace its own, so that the unanswered row does not wait longer than needed.
    Till() {
        desk.setService(service);
        desk.setOrders(&orders);
        desk.setTill(&settings);
        desk.setMessenger(&messenger);
        desk.setThermalTimeouts(kShort);
    }
    // Stores a sale through the provider alone, without the checkout, so no receipt or drawer
    // signal is raised. The figures agree with each other: 10 tendered less 5.10 change is 4.90.
    // The fixed date makes the receipt's date line predictable, and in a fresh database the
    // returned id prints as 000001.
    qint64 storeCashSale() {
        OrderModel order;
        order.orderAmount = 4.9;
        order.totalTaxAmount = QStringLiteral("0");
        order.orderDate = QStringLiteral("2026-12-16 10:00:00");
        OrderPayment payment;
        payment.method = QStringLiteral("cash");
        payment.tendered = 10;
        payment.changeDue = 5.1;
        return blockOn(orders.saveOrder(order, {tea()}, payment));
    }
    // Counts rows in the table itself, not through the provider that wrote them.
    [[nodiscard]] size_t storedOrders() { return blockOn(database.select("SELECT id FROM orders")).size(); }

    // The order of these members matters. The database and the settings take their paths from the
    // directory, and the provider takes the database by reference, so each must be declared after
    // what it uses. Destruction runs in reverse, so the directory is removed last.
    QTemporaryDir dir;
    DatabaseHelper database{dir.filePath(QStringLiteral("app.db"))};
    OrderProvider orders{database};
    TillSettings settings{std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")))};
    Messenger messenger;
    Navigator navigator;
    CartProvider cart;
    std::shared_ptr<UnusedPrintService> service = std::make_shared<UnusedPrintService>();
    // Declared last and so destroyed first, while the orders, settings and messenger it points to
    // still exist.
    ReceiptDesk desk;
};

/// The words of some lines, sorted: the same text whatever the wrapping.
QStringList words(const QStringList &lines) {
    // Wrapping puts a price in the middle of a long name: "with a £4.90 long description".
    // Comparing line by line, or even word by word in order, would fail on such text although
    // nothing is missing.
    QStringList out;
    for (const QString &line : lines)
        out += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Sorting drops the order but keeps duplicates, so a word lost or printed twice still shows up
    // as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Finds the first text event with that start, or gives nullptr, which callers check before reading
// it. The pointer leads into the caller's list, so the list must stay alive and unchanged while
// the pointer is used.
const EscPosEvent *lineStarting(const QList<EscPosEvent> &events, const QString &start) {
    for (const EscPosEvent &event : events)
        if (event.kind == Kind::Text && event.text.startsWith(start))
            return &event;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name, which then runs once per row.
class TstThermalReceipts final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The tests compare worded labels and messages, so the
    // language has to be in place before a till produces one.
    void initTestCase() { test::installLanguage(); }

    void saleReceiptOverTheNetwork_data() {
        QTest::addColumn<int>("paper");
        // The text as the printer puts it on the roll, rules and blank lines aside.
        QTest::addColumn<QStringList>("expected");
        // Lines with a value are 32 characters wide here. "2 x Crème brûlée with a" takes 23, and
        // with " long" it would take 28, leaving no room for the five of "£4.90", so the name
        // wraps there and the price stays on the first line.
        QTest::newRow("58 mm") << 58
            << QStringList{
                 QStringLiteral("Receipt"),
                 QStringLiteral("Receipt no.:              000001"),
                 QStringLiteral("Date:      16 Dec 2026, 10:00 AM"),
                 QStringLiteral("2 x Crème brûlée with a    £4.90"),
                 QStringLiteral("long description of its"),
                 QStringLiteral("caramel top"),
                 QStringLiteral("Items:                     £4.90"),
                 QStringLiteral("Extras:                   (+) £0"),
                 QStringLiteral("Discount:                 (-) £0"),
                 QStringLiteral("Tax:                      (+) £0"),
                 QStringLiteral("Total:                     £4.90"),
                 QStringLiteral("Paid by:                    Cash"),
                 QStringLiteral("Tendered:                    £10"),
                 QStringLiteral("Change:                    £5.10"),
                 QStringLiteral("Thank you for your purchase!"),
            };
        // The same rows at 48 characters. The first line of the name takes 40, then three spaces
        // and the price. Adding " of" would make 43 and push the text right up against the price,
        // so "of" moves down.
        QTest::newRow("80 mm") << 80
            << QStringList{
                 QStringLiteral("Receipt"),
                 QStringLiteral("Receipt no.:                              000001"),
                 QStringLiteral("Date:                      16 Dec 2026, 10:00 AM"),
                 QStringLiteral("2 x Crème brûlée with a long description   £4.90"),
                 QStringLiteral("of its caramel top"),
                 QStringLiteral("Items:                                     £4.90"),
                 QStringLiteral("Extras:                                   (+) £0"),
                 QStringLiteral("Discount:                                 (-) £0"),
                 QStringLiteral("Tax:                                      (+) £0"),
                 QStringLiteral("Total:                                     £4.90"),
                 QStringLiteral("Paid by:                                    Cash"),
                 QStringLiteral("Tendered:                                    £10"),
                 QStringLiteral("Change:                                    £5.10"),
                 QStringLiteral("Thank you for your purchase!"),
            };
    }
    // Checks one job in three ways: its commands and widths, its exact lines for this paper, and
    // its words against the document built from the same stored sale.
    void saleReceiptOverTheNetwork() {
        QFETCH(int, paper);
        QFETCH(QStringList, expected);
        FakeEscPosPrinter printer;
        Till till;
        const qint64 id = till.storeCashSale();
        till.settings.setReceiptPrinter(
            QStringLiteral("Counter")); // the PDF way, which the thermal printer overrides
        till.settings.setThermalPrinter(printer.address());
        till.settings.setPaperWidth(paper);

        // blockOn returns once the desk has its result, so the outcome and the message can be
        // compared straight away. The job on the printer's side still needs waiting for.
        const PrintResult result = blockOn(till.desk.printOrderAsync(id, false));
        QCOMPARE(result.outcome, PrintResult::Outcome::Printed);
        QCOMPARE(till.messenger.lastMessage(),
                 QStringLiteral("The receipt was sent to 127.0.0.1:%1.").arg(printer.port()));
        // Shows that the thermal address won although a PDF printer was chosen as well.
        QCOMPARE(till.service->asked, 0);
        QTRY_COMPARE(printer.jobs().size(), 1);

        // Both rows use widths that ofWidth knows, so the result can be dereferenced directly.
        const ThermalPaper sheet = *ThermalPaper::ofWidth(paper);
        const QList<EscPosEvent> events = EscPosDecoder::decode(printer.jobs().first());
        // An Unknown event would be bytes the decoder could not place, which a real printer might
        // put on the paper as stray characters.
        QCOMPARE(EscPosDecoder::count(events, Kind::Unknown), 0);
        // Anything sent after the cut would end up at the head of the next receipt.
        QCOMPARE(events.last().kind, Kind::Cut);
        QCOMPARE(EscPosDecoder::count(events, Kind::DrawerKick),
                 0); // only a sale just placed opens the drawer
        for (const EscPosEvent &event : events) {
            // Enlarged characters take up more columns: at scale 2, 16 characters already fill a
            // 32-column line. The lower bound of 1 keeps an event with scale 0 from passing
            // whatever its length.
            QVERIFY2(event.text.size() * std::max(1, event.scale) <= sheet.columns, qPrintable(event.text));
            if (event.kind == Kind::Image)
                QVERIFY(event.width <= sheet.dots);
        }
        QCOMPARE(EscPosDecoder::count(events, Kind::Image), 1); // the logo

        // The same text as the roll's PDF, wrapped for the paper.
        const auto stored = blockOn(till.orders.readSale(id));
        // Stops the test here if the sale cannot be read back, since the next line dereferences
        // it.
        QVERIFY(stored);
        SaleRecord sale{QString(), stored->order, stored->lines, stored->payment, stored->notes};
        // Built afresh from the stored sale, so the printed words are held against the receipt's
        // own text and not just against the list in the data rows.
        const SaleReceipt receipt(sale, false, Receipt::_loadAssetImage());
        QStringList printed = EscPosDecoder::lines(events);
        // Removes a line only if it is empty or made of dashes throughout; text that merely
        // contains a hyphen stays.
        printed.removeIf(
            [](const QString &line) { return line.isEmpty() || line.count(u'-') == line.size(); });
        QCOMPARE(printed, expected);
        // The same text as the roll's PDF, wrapped for the paper.
        QCOMPARE(words(printed), words(receipt.document().textLines()));

        // Values stand at the right edge; the total is bold.
        const EscPosEvent *change = lineStarting(events, QStringLiteral("Change:"));
        QVERIFY(change);
        // A full-width line that ends in the amount means the amount stands at the right edge.
        // Either check alone would let a short or badly padded line through.
        QCOMPARE(change->text.size(), sheet.columns);
        QVERIFY(change->text.endsWith(QStringLiteral("£5.10")));
        const EscPosEvent *total = lineStarting(events, QStringLiteral("Total:"));
        QVERIFY(total);
        // The label and the amount must both be bold. The padding between them is not part of
        // boldText, hence no space in the expected value.
        QCOMPARE(total->boldText, QStringLiteral("Total:£4.90"));
        QVERIFY(lineStarting(events, QStringLiteral("2 x Crème brûlée")));
    }

    // The last two columns follow from the others. A receipt is expected when printAfterSale is
    // on, and a kick when the method is cash and the drawer setting is on. Card and other payments
    // leave the drawer shut even with the setting on.
    void cashDrawerAfterCashSales_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("drawerKick");
        QTest::addColumn<bool>("printAfterSale");
        QTest::addColumn<bool>("receipt"); // a job with the receipt's text
        QTest::addColumn<bool>("kick");
        QTest::newRow("cash, receipt") << "cash" << true << true << true << true;
        QTest::newRow("cash, no receipt: the drawer alone") << "cash" << true << false << false << true;
        QTest::newRow("cash, drawer setting off") << "cash" << false << true << true << false;
        QTest::newRow("card") << "card" << true << true << true << false;
        QTest::newRow("card, no receipt") << "card" << true << false << false << false;
        QTest::newRow("other, no receipt") << "other" << true << false << false << false;
    }
    // Runs a whole checkout per row and then looks at what reached the printer. A receipt and a
    // kick for the same sale must share one job, so there is one job or none.
    void cashDrawerAfterCashSales() {
        QFETCH(QString, method);
        QFETCH(bool, drawerKick);
        QFETCH(bool, printAfterSale);
        QFETCH(bool, receipt);
        QFETCH(bool, kick);
        FakeEscPosPrinter printer;
        Till till;
        till.settings.setThermalPrinter(printer.address());
        till.settings.setDrawerKick(drawerKick);
        till.settings.setPrintAfterSale(printAfterSale);
        till.cart.saveToCartList(tea());
        // Holds pointers to the till's parts, so it is declared after the till and goes away
        // before it.
        CheckoutController checkout({&till.cart, &till.orders, &till.navigator, &till.messenger});
        checkout.setTill(&till.settings);
        checkout.setPaymentMethod(method);
        // No pause after the sale, so the steps that follow success come as soon as the event loop
        // runs.
        checkout.setSuccessDelay(std::chrono::milliseconds(0));
        // As the selling page wires them.
        connect(&checkout, &CheckoutController::receiptWanted, &till.desk, &ReceiptDesk::printSale);
        connect(&checkout, &CheckoutController::drawerWanted, &till.desk, &ReceiptDesk::openDrawer);
        QSignalSpy printed(&till.desk, &ReceiptDesk::printed);
        // Spies record only what is emitted after they are made, so both stand before the order is
        // placed.
        QSignalSpy drawerAlone(&checkout, &CheckoutController::drawerWanted);

        QVERIFY(blockOn(checkout.placeCartOrderAsync()));
        // The separate drawer signal is for a cash sale without a receipt. With a receipt the kick
        // travels inside the receipt's job, and a second signal would open the drawer twice.
        QCOMPARE(drawerAlone.count(), kick && !receipt ? 1 : 0);
        const int jobs = receipt || kick ? 1 : 0;
        // Only a receipt is waited for through this signal; a drawer opened alone is seen by its
        // job below.
        if (receipt)
            QTRY_COMPARE(printed.count(), 1);
        QTRY_COMPARE(printer.jobs().size(), jobs);
        // Lets the desk finish before the till goes out of scope, also on the early return for
        // rows without a job.
        QTRY_VERIFY(!till.desk.printing());
        if (!jobs)
            return;
        const QList<EscPosEvent> events = EscPosDecoder::decode(printer.jobs().first());
        QCOMPARE(EscPosDecoder::count(events, Kind::DrawerKick), kick ? 1 : 0);
        // A kick sent alone must not cut, or a cash sale without a receipt would still feed and
        // waste paper.
        QCOMPARE(EscPosDecoder::count(events, Kind::Cut), receipt ? 1 : 0);
        QCOMPARE(lineStarting(events, QStringLiteral("Total:")) != nullptr, receipt);
    }

    // The %1 is filled in by the test, because the port is known only at run time.
    void failingPrinterLeavesTheSaleStored_data() {
        QTest::addColumn<bool>("unanswered");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused")
            << false
            << "The receipt was not printed: the receipt printer at 127.0.0.1:%1 refused "
               "the connection";
        QTest::newRow("no answer") << true
                                   << "The receipt was not printed: the receipt printer at 127.0.0.1:%1 "
                                      "did not answer";
    }
    // Places a sale against a printer that refuses or stays silent. The checkout's result is
    // checked first and the print's failure after it, since the first must not depend on the
    // second.
    void failingPrinterLeavesTheSaleStored() {
        QFETCH(bool, unanswered);
        QFETCH(QString, message);
        std::unique_ptr<UnansweringPort> silent;
        // Nothing listens on this port, so connecting is refused at once. The silent row replaces
        // it with a port that is held open but does not answer.
        quint16 port = FakeEscPosPrinter::closedPort();
        if (unanswered) {
            silent = std::make_unique<UnansweringPort>();
            port = silent->port();
            QVERIFY(port != 0);
        }
        Till till;
        till.settings.setThermalPrinter(QStringLiteral("tcp:127.0.0.1:%1").arg(port));
        till.settings.setPrintAfterSale(true);
        till.settings.setDrawerKick(true);
        till.cart.saveToCartList(tea());
        CheckoutController checkout({&till.cart, &till.orders, &till.navigator, &till.messenger});
        checkout.setTill(&till.settings);
        checkout.setSuccessDelay(std::chrono::milliseconds(0));
        // The drawer signal is left unconnected: with printing after the sale turned on, a kick
        // would go with the receipt.
        connect(&checkout, &CheckoutController::receiptWanted, &till.desk, &ReceiptDesk::printSale);
        QSignalSpy cleared(&checkout, &CheckoutController::fieldsCleared);
        QSignalSpy printed(&till.desk, &ReceiptDesk::printed);
        // Filled by the two connections below. The spies count signals but cannot tell which of
        // two objects emitted first.
        QStringList order; // what happened, in turn
        connect(&checkout, &CheckoutController::fieldsCleared, this, [&] { order << QStringLiteral("cleared"); });
        connect(&till.desk, &ReceiptDesk::printed, this, [&] { order << QStringLiteral("printed"); });

        const std::optional<qint64> id = blockOn(checkout.placeCartOrderAsync());
        QVERIFY(id);
        // The order is stored and the checkout done whatever the printer does.
        QCOMPARE(till.storedOrders(), size_t(1));
        // The controller must be ready for another sale here, even if the printer is still being
        // waited for.
        QVERIFY(!checkout.placing());
        QCOMPARE(checkout.lastOrderId(), *id);
        QTRY_COMPARE(cleared.count(), 1);
        QVERIFY(till.cart.cartList().empty());

        QTRY_COMPARE(printed.count(), 1);
        // Only the silent row has a settled order, because its failure comes after a timeout. A
        // refused connection can fail before or after the fields are cleared, so that row makes no
        // claim.
        if (unanswered) // the next sale could start while the printer was still waited for
            QCOMPARE(order, (QStringList{QStringLiteral("cleared"), QStringLiteral("printed")}));
        // The signal's first argument carries the outcome as a number.
        QCOMPARE(printed.at(0).at(0).toInt(), int(PrintResult::Outcome::Failed));
        // Compares the start only, so the message may go on after the reason.
        QVERIFY2(till.messenger.lastMessage().startsWith(message.arg(port)),
                 qPrintable(till.messenger.lastMessage()));
        QVERIFY(till.messenger.lastIsError());
        // Counted again after the failure, to show that it neither removed the order nor stored
        // another.
        QCOMPARE(till.storedOrders(), size_t(1));
    }

    // A bill goes through its own printer class and not through the desk, so the till and the
    // timeouts are set on that class separately.
    void billOnTheThermalPrinter() {
        FakeEscPosPrinter printer;
        Till till;
        till.settings.setThermalPrinter(printer.address());
        till.settings.setPaperWidth(58);
        BillModel bill;
        bill.orderId = 1042;
        // This amount alone is what the total line must show: 14.50, with neither the tax of 1.50
        // nor the 2 for variants added on top.
        bill.orderAmount = 14.5;
        bill.totalTaxAmount = QStringLiteral("1.50");
        bill.totalVariantAmount = 2;
        bill.detailsCount = 3;
        bill.createdAt = QStringLiteral("2024-03-05T14:07:00");
        BillPrinter bills(till.service);
        bills.setTill(&till.settings);
        bills.setThermalTimeouts(kShort);
        // Gives the bill printer the till's messenger, which is where the message is read back
        // below.
        ScreenContext context;
        context.messenger = &till.messenger;
        QCOMPARE(blockOn(bills._printBill(bill, context)).outcome, PrintResult::Outcome::Printed);
        QCOMPARE(till.service->asked, 0);
        QCOMPARE(till.messenger.lastMessage(),
                 QStringLiteral("The receipt was sent to 127.0.0.1:%1.").arg(printer.port()));
        QTRY_COMPARE(printer.jobs().size(), 1);
        const QList<EscPosEvent> events = EscPosDecoder::decode(printer.jobs().first());
        QCOMPARE(events.last().kind, Kind::Cut);
        const EscPosEvent *title = lineStarting(events, QStringLiteral("Invoice"));
        QVERIFY(title);
        // The heading is printed at double size, unlike the sale's lines, which are matched at
        // full column width.
        QCOMPARE(title->scale, 2);
        const EscPosEvent *total = lineStarting(events, QStringLiteral("Total:"));
        QVERIFY(total);
        // 32 is the column count of 58 mm paper, so the total reaches the right edge.
        QCOMPARE(total->text.size(), 32);
        QCOMPARE(total->boldText, QStringLiteral("Total:£14.50"));
        const EscPosEvent *closing = lineStarting(events, QStringLiteral("Thank you"));
        QVERIFY(closing);
        QVERIFY(closing->centred);
    }

    void testPrint_data() {
        QTest::addColumn<int>("paper");
        QTest::newRow("58 mm") << 58;
        QTest::newRow("80 mm") << 80;
    }
    // The test page lets the user judge width and characters by eye; here the same things are
    // checked from the decoded job.
    void testPrint() {
        QFETCH(int, paper);
        FakeEscPosPrinter printer;
        Till till;
        till.settings.setThermalPrinter(printer.address());
        till.settings.setPaperWidth(paper);
        QCOMPARE(blockOn(till.desk.testPrintAsync()).outcome, PrintResult::Outcome::Printed);
        QCOMPARE(till.messenger.lastMessage(),
                 QStringLiteral("The test print was sent to 127.0.0.1:%1.").arg(printer.port()));
        QTRY_COMPARE(printer.jobs().size(), 1);
        const QList<EscPosEvent> events = EscPosDecoder::decode(printer.jobs().first());
        const int columns = ThermalPaper::ofWidth(paper)->columns;
        QVERIFY(lineStarting(events, QStringLiteral("Test print")));
        const EscPosEvent *ruler = lineStarting(events, QStringLiteral("1234567890"));
        QVERIFY(ruler);
        // The ruler has to fill the line exactly, 32 characters on 58 mm and 48 on 80 mm. A wrong
        // paper setting would make it wrap or stop short on the roll.
        QCOMPARE(ruler->text.size(), columns);
        QVERIFY(lineStarting(events, QStringLiteral("Crème brûlée, Größe,")));
        const EscPosEvent *price = lineStarting(events, QStringLiteral("Café au lait"));
        QVERIFY(price);
        // The euro sign must survive encoding, just like the accented letters in the line above.
        QVERIFY(price->text.endsWith(QStringLiteral("3,50 €")));
        QCOMPARE(EscPosDecoder::count(events, Kind::Unknown), 0);
        QCOMPARE(events.last().kind, Kind::Cut);
    }

    // Two ways to fail: first with no printer set, then with an address where nothing listens. The
    // message is compared for the second case, and it speaks of the drawer, not of a receipt.
    void drawerAloneWithoutAPrinterIsRefused() {
        Till till;
        QCOMPARE(blockOn(till.desk.openDrawerAsync()).outcome, PrintResult::Outcome::Failed);
        till.settings.setThermalPrinter(
            QStringLiteral("tcp:127.0.0.1:%1").arg(FakeEscPosPrinter::closedPort()));
        QCOMPARE(blockOn(till.desk.openDrawerAsync()).outcome, PrintResult::Outcome::Failed);
        QVERIFY(till.messenger.lastMessage().startsWith(
            QStringLiteral("The cash drawer did not open: the receipt "
                           "printer at 127.0.0.1:")));
    }

    void tillKeepsThePrinterSettings() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.json"));
        {
            // Lives in its own block, so that the checks after it read the settings from the file
            // through a new store.
            TillSettings till(std::make_shared<PreferenceStore>(file));
            QCOMPARE(till.thermalPrinter(), QString());
            // With nothing stored, the paper is 80 mm wide and the drawer stays shut.
            QCOMPARE(till.paperWidth(), 80);
            QVERIFY(!till.drawerKick());
            QSignalSpy changed(&till, &TillSettings::changed);
            // The spaces around the address are dropped before it is stored, as the check on the
            // file shows.
            till.setThermalPrinter(QStringLiteral(" usb:/dev/usb/lp0 "));
            till.setPaperWidth(76); // not a paper this printer takes
            till.setPaperWidth(58);
            till.setDrawerKick(true);
            till.setDrawerKick(true);
            // One signal each for the address, the 58 mm paper and the drawer. The refused width
            // of 76 and the second, unchanged drawer setting add none.
            QCOMPARE(changed.count(), 3);
        }
        auto store = std::make_shared<PreferenceStore>(file);
        QCOMPARE(store->getString(TillSettings::kThermalPrinterKey).value_or(QString()),
                 QStringLiteral("usb:/dev/usb/lp0"));
        QCOMPARE(store->getInt(TillSettings::kPaperWidthKey).value_or(0), qint64(58));
        QVERIFY(store->getBool(TillSettings::kDrawerKickKey).value_or(false));
        TillSettings again(store);
        // An empty address removes the key instead of storing an empty text, so "no printer" looks
        // the same as a till where none was ever set.
        again.setThermalPrinter(QString());
        QVERIFY(!store->getString(TillSettings::kThermalPrinterKey));
    }

    // "kept" is the address in the settings afterwards; "shown" is what the form displays, without
    // the prefix for the kind.
    void settingsFormPutsTheAddressTogether_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // part of it; empty: saved
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("shownKind");
        QTest::addColumn<QString>("shown");
        const int net = ThermalPrinterForm::Network;
        QTest::newRow("network") << net << " 10.0.0.5 "
                                 << ""
                                 << "tcp:10.0.0.5:9100" << net << "10.0.0.5:9100";
        QTest::newRow("CUPS") << int(ThermalPrinterForm::Cups) << "Receipt_80"
                              << ""
                              << "cups:Receipt_80" << int(ThermalPrinterForm::Cups) << "Receipt_80";
        QTest::newRow("USB") << int(ThermalPrinterForm::Usb) << "/dev/usb/lp1"
                             << ""
                             << "usb:/dev/usb/lp1" << int(ThermalPrinterForm::Usb) << "/dev/usb/lp1";
        // Off clears the address and disregards the typed text, so nothing typed can make it fail.
        QTest::newRow("off") << int(ThermalPrinterForm::Off) << "ignored"
                             << ""
                             << "" << int(ThermalPrinterForm::Off) << "";
        // A refused entry leaves the old address in force, and the form goes back to showing that
        // one, not what was typed.
        QTest::newRow("relative device") << int(ThermalPrinterForm::Usb) << "lp0"
                                         << "full path"
                                         << "tcp:old:9100" << net << "old:9100";
        QTest::newRow("nothing typed") << net << ""
                                       << "names no host"
                                       << "tcp:old:9100" << net << "old:9100";
    }
    void settingsFormPutsTheAddressTogether() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, kept);
        QFETCH(int, shownKind);
        QFETCH(QString, shown);
        Till till;
        // Starting from a set address is what lets a refused save be told apart from one that
        // cleared the setting.
        till.settings.setThermalPrinter(QStringLiteral("tcp:old:9100"));
        ThermalPrinterForm form;
        form.setTill(&till.settings);
        QSignalSpy changed(&form, &ThermalPrinterForm::changed);
        // Returns the reason for a refusal, or an empty text once the address is saved.
        const QString reason = form.save(kind, typed);
        // The empty case is tested separately because contains() is true for an empty text and
        // would accept whatever reason came back.
        QVERIFY2(error.isEmpty() ? reason.isEmpty() : reason.contains(error), qPrintable(reason));
        QCOMPARE(till.settings.thermalPrinter(), kept);
        QCOMPARE(form.kind(), shownKind);
        QCOMPARE(form.target(), shown);
        // A refused save must stay quiet, as nothing in the settings has changed.
        QCOMPARE(changed.count(), error.isEmpty() ? 1 : 0);
    }
};

// The test class is declared in this source file and not in a header, so its moc output has to be
// included here, after the class.
BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstThermalReceipts)
#include "tst_thermal_receipts.moc"
