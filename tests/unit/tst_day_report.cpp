// The day report over the local file: its sums against a hand-computed day,
// the local calendar day at midnight and across a summer-time change, Z
// reports that close a day, the page that closes and prints them (on paper
// and on a thermal printer), and the CSV read back by another program.
#include "../support/leak_check.h"
#include "../support/escpos_decoder.h"
#include "../support/fake_escpos_printer.h"
#include "../support/language_table.h"
#include "../support/recording_print_service.h"
#include "day_report_controller.h"
#include "checkout_controller.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "provider/cart_provider.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "provider/till_settings.h"
#include "receipt_desk.h"
#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "provider/day_book.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace brimvale;

namespace {

// Each product gets the same tax of 10, but the report's tax is not worked out from it: order 2
// below states a tax of 2.0 on 10.50 of goods, and the expected 4.70 for the day is the sum of the
// texts the orders carry.
ProductModel product(qint64 id, const QString &name, double price, double discount, const QString &type) {
    ProductModel p;
    p.id = id;
    p.name = name;
    p.price = price;
    p.discount = discount;
    p.discountType = type;
    p.tax = 10;
    return p;
}

// The three products cover no discount, a percentage and a fixed amount, so one unit sells at
// 3.00, 9.00 and 2.00. The comma, the quotes and the line break in the names are there for the CSV
// and print tests, which must bring them back intact.
const ProductModel kFlatWhite = product(1, QStringLiteral("Flat white"), 3.0, 0, QStringLiteral("amount"));
const ProductModel kBurger = product(2, QStringLiteral("Burger, \"Deluxe\""), 10.0, 10, QStringLiteral("percent"));
const ProductModel kFries = product(3, QStringLiteral("Fries\nlarge"), 2.5, 0.5, QStringLiteral("amount"));

// The product must have an id, as it is dereferenced here. The line id joins product and quantity:
// two fries give 3 * 10 + 2 = 32, which stays apart from the burger's 21 in the same order.
// `extras` is the price text for the whole line, not for one unit.
CartModel line(const ProductModel &p, qint64 quantity, const QString &extras = QStringLiteral("0.0")) {
    CartModel l;
    l.id = *p.id * 10 + quantity;
    l.productId = QString::number(*p.id);
    l.quantity = quantity;
    l.variantsPrice = extras;
    l.product = p;
    return l;
}

// `amount` is what the customer owes, tax and extras included: 6.00 of goods and 0.60 tax make
// 6.60. Nothing is computed here, so a caller that changes a line must also change the amount, the
// tax and the extras by hand. An extra is given twice, here as a number and in `line` as text, and
// the two must agree.
OrderModel order(const QString &date, double amount, const QString &tax, double extras = 0) {
    OrderModel o;
    o.orderAmount = amount;
    o.totalTaxAmount = tax;
    o.customerName = QString();
    o.customerPhone = QString();
    o.totalVariantAmount = extras;
    o.orderDate = date;
    return o;
}

// `tendered` less `change` must equal the order's amount, as in 10 - 3.40 = 6.60. The creation
// time is the same for each payment, even for orders of the 15th and the 17th. Those stay out of
// the report, which shows that the order's date decides the day and not the payment's time.
OrderPayment paid(PaymentMethod method, double tendered, double change) {
    OrderPayment p;
    p.method = paymentMethodKey(method);
    p.tendered = tendered;
    p.changeDue = change;
    p.createdAt = QStringLiteral("2026-12-16T12:00:00+00:00");
    return p;
}

// Sums of amounts such as 6.60 and 12.50 are not exact in binary, so the tests compare whole
// cents: 40.20 becomes 4020.
qint64 cents(double amount) { return Tender::cents(amount); }

// `kNow` is built from `kDay`, so it has to stay below it: constants of one source file are
// initialised from top to bottom. It is fixed in UTC, which keeps it independent of the time zone
// that initTestCase sets later. London is on GMT in December, so 22:00 UTC is also 22:00 at the
// counter.
const QDate kDay(2026, 12, 16);
const QDateTime kNow(kDay, QTime(22, 0), Qt::UTC);

/// The hand-computed day (see each figure below).
void seedDay(DatabaseHelper &db, OrderProvider &orders) {
    // 1 cash: 2 flat whites; tax 0.60; paid 10, change 3.40.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 08:00:00"), 6.60, QStringLiteral("0.6")),
                             {line(kFlatWhite, 2)}, paid(PaymentMethod::Cash, 10, 3.40)));
    // 2 card: a burger (10, less 10 %) with a 1.50 extra; tax 2.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 12:30:00"), 12.50, QStringLiteral("2.0"), 1.5),
                             {line(kBurger, 1, QStringLiteral("1.5"))}, paid(PaymentMethod::Card, 12.5, 0)));
    // 3 cash: a burger and two fries (2.50 less 0.50 each); tax 1.50.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 13:00:00"), 14.50, QStringLiteral("1.5")),
                             {line(kBurger, 1), line(kFries, 2)}, paid(PaymentMethod::Cash, 20, 5.50)));
    // 4 other: a flat white; tax 0.30.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 18:00:00"), 3.30, QStringLiteral("0.3")),
                             {line(kFlatWhite, 1)}, paid(PaymentMethod::Other, 3.3, 0)));
    // 5 cash, voided: three fries; 6.60.
    const qint64 voided =
        blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 19:00:00"), 6.60, QStringLiteral("0.6")),
                                 {line(kFries, 3)}, paid(PaymentMethod::Cash, 6.6, 0)));
    // Voiding keeps the order and its number 5, so the day still runs from #1 to #6. Its 6.60
    // moves from the takings to the voids. A failed QVERIFY returns from seedDay alone: the later
    // orders are then missing and the calling test goes on.
    QVERIFY(blockOn(orders.voidOrder(voided, QStringLiteral("customer left"), kNow)).voided);
    // 6 stored without a payment (as before payments were kept): a flat white.
    blockOn(db.insertOrder(order(QStringLiteral("2026-12-16 23:59:59"), 3.30, QStringLiteral("0.3")),
                           {line(kFlatWhite, 1)}));
    // Other days: not counted.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-15 23:59:59"), 100, QStringLiteral("10")),
                             {line(kBurger, 10)}, paid(PaymentMethod::Cash, 100, 0)));
    // This order and the one before it lie one second outside the day on either side. At 100 each,
    // a wrong bound shows at once in the total, and their payments would also upset the cash and
    // card sums.
    blockOn(orders.saveOrder(order(QStringLiteral("2026-12-17 00:00:00"), 100, QStringLiteral("10")),
                             {line(kBurger, 10)}, paid(PaymentMethod::Card, 100, 0)));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` first, to fill the rows
// for the slot of the same name. Each test opens its own database in a temporary folder, so they
// can run alone or in another order. What they share is the time zone and the language set in
// initTestCase.
class TstDayReport final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The counter's clock is London's: a day of 23 hours in March, of 25
        // in October (and GMT in December, the hand-computed day's month).
        qputenv("TZ", "Europe/London");
        // Makes the C library read the TZ variable again. It has to run before a test turns an
        // instant into local time, or the expected dates and the printed 10:00 PM would depend on
        // the machine's own zone.
        tzset();
        test::installLanguage();
    }

    // Stores the day through the provider, reads it back through DayBook and compares each figure
    // with a sum done by hand. The figures also check each other: 37 gross, less 3 discounts, plus
    // 1.50 extras is 35.50 net, and 4.70 tax brings it to the 40.20 total.
    void sumsOfAHandComputedDay() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return kDay; });
        seedDay(db, orders);
        DayBook book(db);
        const DayReport report = blockOn(book.xReport(kDay));

        // Six orders fall on the day; the voided one is left out here and counted in `voidCount`.
        // The one stored without a payment still counts as a sale.
        QCOMPARE(report.orderCount, 5);
        QCOMPARE(cents(report.total), 4020);     // 6.60 + 12.50 + 14.50 + 3.30 + 3.30
        QCOMPARE(cents(report.tax), 470);        // 0.60 + 2 + 1.50 + 0.30 + 0.30
        QCOMPARE(cents(report.extras), 150);
        QCOMPARE(cents(report.gross), 3700);     // 6 + 10 + (10 + 5) + 3 + 3
        QCOMPARE(cents(report.discounts), 300);  // 1 + (1 + 2 × 0.50)
        QCOMPARE(cents(report.net()), 3550);     // 37 − 3 + 1.50
        QCOMPARE(report.voidCount, 1);
        QCOMPARE(cents(report.voidAmount), 660);
        // Cash kept, not cash handed over: 10 + 20 tendered less 3.40 + 5.50 change. The voided
        // cash order would have made it 27.70, and order 6 adds nothing because no payment says it
        // was cash.
        QCOMPARE(cents(report.cashExpected), 2110); // 6.60 + 14.50

        QCOMPARE(report.byMethod.size(), size_t(4));
        // The empty key gathers orders without a payment record and comes last. The four amounts
        // add up to the total: 21.10 + 12.50 + 3.30 + 3.30 = 40.20, so no sale drops out of the
        // split.
        const std::vector<std::tuple<std::optional<QString>, qint64, qint64>> methods{
            {QStringLiteral("cash"), 2, 2110},
            {QStringLiteral("card"), 1, 1250},
            {QStringLiteral("other"), 1, 330},
            {std::nullopt, 1, 330}};
        for (size_t i = 0; i < methods.size(); ++i) {
            QCOMPARE(report.byMethod[i].key, std::get<0>(methods[i]));
            QCOMPARE(report.byMethod[i].count, std::get<1>(methods[i]));
            QCOMPARE(cents(report.byMethod[i].amount), std::get<2>(methods[i]));
        }

        // Most sold first, then by name; amounts after discounts, with extras, before tax.
        QCOMPARE(report.byProduct.size(), size_t(3));
        // Four flat whites come from orders 1, 4 and 6. The three fries of the voided order must
        // not count: with them fries would reach 5 and lead the list.
        QCOMPARE(report.byProduct[0].name, *kFlatWhite.name);
        QCOMPARE(report.byProduct[0].quantity, 4);
        QCOMPARE(cents(report.byProduct[0].amount), 1200);
        // Burger and fries both sold 2, so this pair tests the tie, which the name settles.
        QCOMPARE(report.byProduct[1].name, *kBurger.name);
        QCOMPARE(report.byProduct[1].quantity, 2);
        QCOMPARE(cents(report.byProduct[1].amount), 1950); // 20 − 2 + 1.50
        QCOMPARE(report.byProduct[2].name, *kFries.name);
        // The three product amounts, 12.00 + 19.50 + 4.00, come to the same 35.50 as the net
        // figure.
        QCOMPARE(cents(report.byProduct[2].amount), 400);  // 5 − 1

        // The stored form reads back the same.
        QCOMPARE(DayReport::fromJson(report.toJson()), report);
    }

    // The rows of one season share a list of six instants and differ in the day asked for. In
    // spring the counts 4 + 1 + 1 make six, so each sale belongs to exactly one day.
    void theDayIsTheLocalCalendarDayOfTheOrder_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("moments"); // ISO instants, placed at the counter in London
        QTest::addColumn<int>("counted");
        // 29 March 2026: the clocks go from 01:00 GMT to 02:00 BST; the day has 23 hours.
        const QStringList spring{QStringLiteral("2026-03-28T23:59:59Z"), QStringLiteral("2026-03-29T00:00:00Z"),
                                 QStringLiteral("2026-03-29T00:59:59Z"), QStringLiteral("2026-03-29T01:00:00Z"),
                                 QStringLiteral("2026-03-29T22:59:59Z"), QStringLiteral("2026-03-29T23:00:00Z")};
        // In London's time the six are 23:59:59 on the 28th, then 00:00, 00:59:59, 02:00 and
        // 23:59:59 on the 29th, then 00:00 on the 30th. A day taken in UTC would wrongly gain the
        // last one, as 23:00Z is still the 29th there.
        QTest::newRow("spring forward") << QDate(2026, 3, 29) << spring << 4;
        QTest::newRow("the day before") << QDate(2026, 3, 28) << spring << 1;
        QTest::newRow("the day after") << QDate(2026, 3, 30) << spring << 1;
        // 25 October 2026: 01:00–02:00 BST happens, then 01:00–02:00 GMT again; 25 hours.
        const QStringList autumn{QStringLiteral("2026-10-24T22:59:59Z"), QStringLiteral("2026-10-24T23:00:00Z"),
                                 QStringLiteral("2026-10-25T00:30:00Z"), QStringLiteral("2026-10-25T01:30:00Z"),
                                 QStringLiteral("2026-10-25T23:59:59Z"), QStringLiteral("2026-10-26T00:00:00Z")};
        // 00:30Z and 01:30Z both read 01:30 on London's clock, once in BST and once in GMT. Two
        // orders are thus stored with the same date text, and both must count. 23:00Z on the 24th
        // is already midnight of the 25th.
        QTest::newRow("fall back") << QDate(2026, 10, 25) << autumn << 4;
    }
    void theDayIsTheLocalCalendarDayOfTheOrder() {
        QFETCH(QDate, day);
        QFETCH(QStringList, moments);
        QFETCH(int, counted);
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return kDay; });
        CartProvider cart;
        Navigator navigator;
        Messenger messenger;
        // Each sale goes through the checkout at its moment; the counter's
        // clock gives the moment as the network would, in UTC.
        QDateTime at;
        // The checkout's clock returns `at` by reference, so each turn of the loop sets the time
        // of its sale. `at` is declared before the checkout and so outlives it.
        CheckoutController checkout({&cart, &orders, &navigator, &messenger}, [&] { return at; });
        // With no delay after a successful sale, the wait for the emptied cart below stays short.
        checkout.setSuccessDelay(std::chrono::milliseconds(0));
        for (const QString &moment : moments) {
            at = QDateTime::fromString(moment, Qt::ISODate);
            // Makes sure the clock hands over UTC. If it were local time already, the test would
            // pass without the conversion to the counter's day being exercised.
            QCOMPARE(at.timeSpec(), Qt::UTC);
            QVERIFY(cart.saveToCartList(line(kFlatWhite, 1)));
            checkout.chooseMethod(QStringLiteral("card"));
            QVERIFY(blockOn(checkout.placeCartOrderAsync()));
            QTRY_VERIFY(cart.cartList().empty()); // the next sale starts on an empty cart
        }
        // Stored as London's clock showed it.
        const auto dates = blockOn(db.select("SELECT order_date FROM orders ORDER BY id"));
        // The rows come in the order of their ids, the order in which the sales were made, so row
        // i belongs to moment i. The expected text is worked out with a named time zone and does
        // not lean on the process's local time.
        QCOMPARE(dates.size(), size_t(moments.size()));
        for (size_t i = 0; i < dates.size(); ++i)
            QCOMPARE(QString::fromStdString(dates[i].at("order_date").get<std::string>()),
                     QDateTime::fromString(moments[qsizetype(i)], Qt::ISODate)
                         .toTimeZone(QTimeZone("Europe/London"))
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // The stored texts are right at this point, so a wrong count here lies in how the report
        // picks its day.
        DayBook book(db);
        QCOMPARE(blockOn(book.xReport(day)).orderCount, counted);
    }

    // The page over the hand-computed day: the X report printed with the
    // day's figures, one Z report that closes it (a second finds nothing to
    // count), and its reprint marked as a copy; on paper and on a thermal
    // printer, read back from what was printed.
    void thePageClosesOncePrintsAndReprints_data() {
        QTest::addColumn<bool>("thermal");
        QTest::newRow("paper") << false;
        QTest::newRow("thermal printer") << true;
    }
    void thePageClosesOncePrintsAndReprints() {
        QFETCH(bool, thermal);
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return kDay; });
        seedDay(db, orders);
        DayBook book(db);
        // The page reads its time from this fixed clock, so the printed and closing times in the
        // expected lines can be exact.
        Clock clock([] { return kNow.toLocalTime(); });
        Messenger messenger;
        TillSettings settings(std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json"))));
        auto paper = std::make_shared<test::RecordingPrintService>();
        // The fake printer exists in both rows, but its address reaches the settings in the
        // thermal row alone. In the paper row a print ends up in `paper->document`.
        test::FakeEscPosPrinter printer;
        if (thermal) {
            settings.setThermalPrinter(printer.address());
            settings.setPaperWidth(80);
        } else {
            settings.setReceiptPrinter(QStringLiteral("Counter"));
        }
        // The desk and the page are given addresses of the objects above. Declared last, they are
        // destroyed first and never hold a pointer to an object already gone.
        ReceiptDesk desk;
        desk.setService(paper);
        desk.setOrders(&orders);
        desk.setTill(&settings);
        desk.setMessenger(&messenger);
        DayReportController page;
        page.setBook(&book);
        page.setClock(&clock);
        page.setMessenger(&messenger);
        page.setReceipts(&desk);
        // The day is passed as ISO text and its report loads in the background, so the test waits
        // for loading to end before it asks whether the day can be closed.
        page.showDay(kDay.toString(Qt::ISODate));
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.canCloseDay());

        // Counts the prints already read. The thermal printer keeps its old jobs, so a new one is
        // recognised by a job list longer than this number.
        int printed = 0;
        // The lines of the latest print, spaces squeezed.
        const auto lastPrint = [&]() -> QStringList {
            QStringList lines;
            if (thermal) {
                // Printing finishes in the event loop, which qWaitFor keeps running for up to ten
                // seconds. On a timeout the lambda returns no lines and leaves `printed` alone;
                // `check` then reports the print as too short.
                if (!QTest::qWaitFor([&] { return printer.jobs().size() > printed; }, 10000))
                    return {};
                for (const QString &line : test::EscPosDecoder::lines(test::EscPosDecoder::decode(printer.jobs().last())))
                    if (!line.simplified().isEmpty() && line.count(u'-') != line.size()) // rules aside
                        lines << line.simplified();
            } else {
                // Paper holds one document at a time, so here a new print is recognised by a
                // document that is no longer empty. This works because the last read cleared it.
                if (!QTest::qWaitFor([&] { return !paper->document.isEmpty(); }, 10000))
                    return {};
                const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
                QFile file(pdf);
                if (!file.open(QIODevice::WriteOnly) || file.write(paper->document) != paper->document.size())
                    return {};
                // The file must be closed before pdftotext opens it, or part of the document could
                // still sit in the write buffer.
                file.close();
                // Cleared at once, so that the next call waits for the next print and does not
                // read this one again.
                paper->document.clear();
                QProcess text;
                // `-layout` keeps a label and its amount on one line, as the expected figures
                // need, and the final `-` sends the text to standard output.
                text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                if (!text.waitForFinished(30000))
                    return {};
                // pdftotext ends a page with a form feed; simplified() treats that as white space,
                // so it neither sticks to a line nor makes one of its own.
                for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
                    if (!line.simplified().isEmpty())
                        lines << line.simplified();
            }
            ++printed;
            return lines;
        };
        // The hand-computed day (see sumsOfAHandComputedDay), as printed.
        const QStringList figures{QStringLiteral("Order count 5"),
                                  QStringLiteral("Gross £37"),
                                  QStringLiteral("Discounts (-) £3"),
                                  QStringLiteral("Extras (+) £1.50"),
                                  QStringLiteral("Net £35.50"),
                                  QStringLiteral("Tax (+) £4.70"),
                                  QStringLiteral("Total taken £40.20"),
                                  QStringLiteral("By payment method"),
                                  QStringLiteral("Cash (2) £21.10"),
                                  QStringLiteral("Card (1) £12.50"),
                                  QStringLiteral("Other (1) £3.30"),
                                  QStringLiteral("Not recorded (1) £3.30"),
                                  QStringLiteral("Cash expected in the drawer £21.10"),
                                  QStringLiteral("Voids (1) £6.60"),
                                  QStringLiteral("By product"),
                                  QStringLiteral("4 x Flat white £12"),
                                  QStringLiteral("2 x Burger, \"Deluxe\" £19.50"),
                                  QStringLiteral("2 x Fries £4"),
                                  QStringLiteral("large"),
                                  QStringLiteral("End of report")};
        // The print: its first lines, then the figures in order to its end.
        const auto check = [&](const QStringList &lines, const QStringList &head) -> QString {
            const QString all = lines.join(u'\n');
            // Head and figures are compared from opposite ends, so the print must be long enough
            // for both without overlap. The X report has 4 head lines and 20 figure lines and
            // needs at least 24. The result is an empty string for a match and otherwise a message
            // with the whole print. QVERIFY cannot be used here, since it returns without a value,
            // so the test body checks the text.
            if (lines.size() < head.size() + figures.size())
                return QStringLiteral("too short:\n") + all;
            if (lines.mid(0, head.size()) != head)
                return QStringLiteral("not headed %1:\n%2").arg(head.join(u'|'), all);
            if (lines.mid(lines.size() - figures.size()) != figures)
                return QStringLiteral("other figures:\n") + all;
            return {};
        };
        const QString day = QStringLiteral("Day: 16 Dec 2026");
        // The range runs from the day's first order to its last. The voided order 5 leaves no gap
        // in it, and orders 7 and 8 belong to other days.
        const QStringList dates{QStringLiteral("Printed: 16 Dec 2026, 10:00 PM"), QStringLiteral("Orders: #1 to #6")};
        const QString closed = QStringLiteral("Closed: 16 Dec 2026, 10:00 PM");

        // An X report closes nothing: the Z report after it still finds the same orders to count.
        page.printX();
        const QString x = check(lastPrint(), QStringList{QStringLiteral("X report"), day} + dates);
        QVERIFY2(x.isEmpty(), qPrintable(x));

        // Closing also prints, so the next `lastPrint` has a job to read although no print was
        // asked for. Each print has to be read before the next one starts, or the count in
        // `printed` falls behind.
        const std::optional<DayReport> z = blockOn(page.closeDayAsync());
        QVERIFY(z && z->zNumber == 1);
        QVERIFY(!page.canCloseDay());
        const QStringList zLines = lastPrint();
        const QString closing = check(zLines, QStringList{QStringLiteral("Z report 1"), day, closed} + dates);
        QVERIFY2(closing.isEmpty(), qPrintable(closing));

        // Nothing is left to count: a second close makes no report.
        QVERIFY(!blockOn(page.closeDayAsync()));
        // The page answers a second close with an empty result, where DayBook itself throws
        // NothingToClose. A single stored closing confirms that the attempt wrote nothing.
        QCOMPARE(blockOn(book.closings(kDay)).size(), size_t(1));

        // The reprint is found by its number. It repeats the closing time and the figures and adds
        // one line, `Copy`, below the title.
        page.reprintZ(1);
        const QStringList copyLines = lastPrint();
        const QString copy =
            check(copyLines, QStringList{QStringLiteral("Z report 1"), QStringLiteral("Copy"), day, closed} + dates);
        QVERIFY2(copy.isEmpty(), qPrintable(copy));
    }

    void zReportsCloseWhatNoEarlierOneCounted() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return kDay; });
        seedDay(db, orders);
        DayBook book(db);
        // Order 6 is dated 23:59:59, almost two hours after this closing at 22:00, and is still
        // among the five. A Z report takes what the day holds and does not stop at the time of
        // closing.
        const DayReport first = blockOn(book.closeDay(kDay, kNow));
        QCOMPARE(first.zNumber, 1);
        QCOMPARE(first.orderCount, 5);
        QCOMPARE(first.voidCount, 1);
        // The closing time is stored as UTC with its offset written out, unlike the order dates,
        // which are the counter's local time without one.
        QCOMPARE(first.closedAt, QStringLiteral("2026-12-16T22:00:00+00:00"));
        QVERIFY_THROWS_EXCEPTION(DayBook::NothingToClose, blockOn(book.closeDay(kDay, kNow)));

        // A sale after the Z report goes to the next one; the X report still sees the whole day.
        blockOn(orders.saveOrder(order(QStringLiteral("2026-12-16 23:30:00"), 3.3, QStringLiteral("0.3")),
                                 {line(kFlatWhite, 1)}, paid(PaymentMethod::Cash, 5, 1.7)));
        // Only the new sale is counted: 5 tendered less 1.70 change is 3.30 in cash. Had the
        // earlier sales been counted again, the drawer would show 24.40.
        const DayReport second = blockOn(book.closeDay(kDay, kNow.addSecs(60)));
        QCOMPARE(second.zNumber, 2);
        QCOMPARE(second.orderCount, 1);
        QCOMPARE(cents(second.cashExpected), 330);
        QCOMPARE(blockOn(book.xReport(kDay)).orderCount, 6);
        // Another day's Z report takes the next number.
        QCOMPARE(blockOn(book.closeDay(kDay.addDays(1), kNow)).zNumber, 3);

        // Asking for the 16th must leave out number 3, and the two others come back in the order
        // they were closed, equal in every field compared to what closeDay returned.
        const std::vector<DayReport> stored = blockOn(book.closings(kDay));
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0], first);
        QCOMPARE(stored[1], second);
    }

    void tenThousandOrdersOfOneDay() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        (void)blockOn(db.select("SELECT 1"));
        // Rows go straight into the tables, past the providers, so they must carry the column
        // names and value types the report reads. The tax and the extras are text here, as in the
        // orders made by `order` and `line`.
        std::vector<SqlRow> orderRows;
        std::vector<SqlRow> lineRows;
        std::vector<SqlRow> paymentRows;
        const std::string product = kFries.toJson().dump();
        for (int i = 1; i <= 10000; ++i) {
            // One order every 8 seconds: the last falls 80000 seconds after midnight, at 22:13:20,
            // so the whole run stays inside the day.
            const QString at = QDateTime(kDay, QTime(0, 0)).addSecs(i * 8).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // 5.50 is two fries at 2.00, 1.00 of extras and 0.50 tax. The line below holds the tax
            // per unit, 0.25 for each of the two.
            orderRows.push_back({{"id", i}, {"order_amount", 5.5}, {"total_tax_amount", "0.5"},
                                 {"total_variant_amount", 1.0}, {"order_date", at.toStdString()}, {"is_synced", 0}});
            lineRows.push_back({{"product_id", 3}, {"order_id", i}, {"discount_on_product", 0.5}, {"quantity", 2},
                                {"tax_amount", 0.25}, {"variants", "[]"}, {"variants_price", "1.0"},
                                {"product_details", product}});
            // Odd ids pay cash and even ones by card, 5000 each. That gives the expected drawer of
            // 5000 × 5.50 = 27500.00.
            paymentRows.push_back({{"order_id", i}, {"method", i % 2 ? "cash" : "card"}, {"tendered", 5.5},
                                   {"change_due", 0.0}, {"receipt_number", i}});
        }
        // insertRows reports one text for each row, empty when the row went in. A braced list is
        // evaluated from left to right, so the orders are stored before the lines and payments
        // that point to them.
        for (const auto &errors : {blockOn(db.insertRows("orders", orderRows)),
                                   blockOn(db.insertRows("order_details", lineRows)),
                                   blockOn(db.insertRows("order_payments", paymentRows))})
            QVERIFY(std::all_of(errors.begin(), errors.end(), [](const std::string &e) { return e.empty(); }));
        DayBook book(db);
        const DayReport report = blockOn(book.xReport(kDay));
        QCOMPARE(report.orderCount, 10000);
        QCOMPARE(cents(report.total), 5500000);
        QCOMPARE(cents(report.cashExpected), 2750000);
        QCOMPARE(report.byProduct.size(), size_t(1));
        QCOMPARE(report.byProduct[0].quantity, 20000);
        QCOMPARE(cents(report.byProduct[0].amount), 5000000); // ((2.50 − 0.50) × 2 + 1) × 10000
    }

    void csvReadsBackInAnotherProgram() {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // The set-up installs python3: without it this check would prove nothing.
        QVERIFY2(!python.isEmpty(), "python3 is needed to read the CSV back (scripts/deps.sh installs it)");
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return kDay; });
        seedDay(db, orders);
        DayBook book(db);
        const DayReport report = blockOn(book.xReport(kDay));
        const QString path = dir.filePath(QStringLiteral("day.csv"));
        // saveCsv returns an empty text on success and a message on failure. The next call
        // provokes the failure with a folder that does not exist.
        QCOMPARE(report.saveCsv(path), QString());
        QCOMPARE(report.saveCsv(dir.filePath(QStringLiteral("missing/day.csv"))).isEmpty(), false);

        QProcess reader;
        // `utf-8-sig` drops the byte order mark, which would otherwise stick to the first heading.
        // `newline=''` leaves line breaks to the csv module, so the one inside the fries' name
        // survives.
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import csv, json, sys\n"
                                             "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f))))\n"),
                              path});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().toArray().at(0).toString(), QStringLiteral("section"));
        QStringList products;
        QString total;
        QString cash;
        for (const auto &value : rows) {
            const QJsonArray row = value.toArray();
            // Five fields in each row show that the quoting holds: an unquoted comma in the
            // burger's name would make six.
            QCOMPARE(row.size(), 5);
            // Product rows carry their number in the quantity column, index 3, while payment rows
            // further down use the count column, index 2.
            if (row.at(0).toString() == QLatin1String("product"))
                products.append(row.at(1).toString() + QLatin1Char('=') + row.at(3).toString() + QLatin1Char('/') +
                                row.at(4).toString());
            if (row.at(0).toString() == QLatin1String("summary") && row.at(1).toString() == QLatin1String("total"))
                total = row.at(4).toString();
            if (row.at(0).toString() == QLatin1String("payment") && row.at(1).toString() == QLatin1String("Cash"))
                cash = row.at(2).toString() + QLatin1Char('/') + row.at(4).toString();
        }
        QCOMPARE(products, (QStringList{QStringLiteral("Flat white=4/12.00"),
                                        QStringLiteral("Burger, \"Deluxe\"=2/19.50"),
                                        QStringLiteral("Fries\nlarge=2/4.00")}));
        // The CSV writes two decimals and no currency sign, unlike the printed report, where 12.00
        // appears as £12.
        QCOMPARE(total, QStringLiteral("40.20"));
        QCOMPARE(cash, QStringLiteral("2/21.10"));
    }

    // A product's name is outside text: a spreadsheet must show it, never run
    // it. Numbers stay numbers, a negative one included.
    void csvKeepsNamesAsText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QByteArray>("line");
        // A name that starts with one of these signs gets an apostrophe in front and quotes around
        // it, and quotes inside it are doubled. The field between name and count stays empty, as a
        // product row has no order count.
        QTest::newRow("equals") << QStringLiteral("=HYPERLINK(\"x\")") << 2.5
                                << QByteArray("product,\"'=HYPERLINK(\"\"x\"\")\",,1,2.50\r\n");
        QTest::newRow("plus") << QStringLiteral("+cmd|' /C calc'!A0") << 2.5
                              << QByteArray("product,\"'+cmd|' /C calc'!A0\",,1,2.50\r\n");
        QTest::newRow("minus") << QStringLiteral("-2+3") << 2.5 << QByteArray("product,\"'-2+3\",,1,2.50\r\n");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << 2.5 << QByteArray("product,\"'@SUM(A1)\",,1,2.50\r\n");
        QTest::newRow("tab") << QStringLiteral("\tx") << 2.5 << QByteArray("product,\"'\tx\",,1,2.50\r\n");
        QTest::newRow("carriage return") << QStringLiteral("\rx") << 2.5
                                         << QByteArray("product,\"'\rx\",,1,2.50\r\n");
        // The literal is split after `\x9f` because a hex escape takes in all the hex digits that
        // follow, and the `e` would be read as one. The name itself needs neither quotes nor an
        // apostrophe.
        QTest::newRow("umlaut") << QStringLiteral("Größe") << 2.5
                                << QByteArray("product,Gr\xc3\xb6\xc3\x9f" "e,,1,2.50\r\n");
        QTest::newRow("plain") << QStringLiteral("Flat white") << 2.5 << QByteArray("product,Flat white,,1,2.50\r\n");
        // The amount starts with a minus like the name in the `minus` row, but stays a bare
        // number: the apostrophe is for names.
        QTest::newRow("negative amount") << QStringLiteral("Refund") << -2.5
                                         << QByteArray("product,Refund,,1,-2.50\r\n");
    }
    void csvKeepsNamesAsText() {
        QFETCH(QString, name);
        QFETCH(double, amount);
        QFETCH(QByteArray, line);
        // The report is filled by hand, without a database, so names and amounts reach toCsv
        // exactly as the row gives them.
        DayReport report;
        report.day = kDay;
        report.orderCount = 1;
        report.total = amount;
        report.byProduct.push_back({1, name, 1, amount});
        const QByteArray csv = report.toCsv();
        // The three bytes in front are the UTF-8 byte order mark, by which spreadsheets recognise
        // the encoding; without it `Größe` may show as garbled letters.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF" "section,name,count,quantity,amount\r\n"));
        // Product rows close the file, and there is just one, so the expected line must be its
        // very end, line break included.
        QVERIFY2(csv.endsWith(line), csv.constData());
        // The same amount is looked for in the summary as well, so the negative row also checks
        // that the total is written as -2.50.
        const QByteArray total = "summary,total,,," + QByteArray::number(amount, 'f', 2) + "\r\n";
        QVERIFY2(csv.contains(total), csv.constData());
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstDayReport)
#include "tst_day_report.moc"
