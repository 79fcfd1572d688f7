// Receipts: the PDF document a bill prints as (checked with poppler's tools),
// the print dialog's way to a PDF file, and what the cashier is told when a
// receipt does not print.
#include "../support/leak_check.h"
#include "../support/language_table.h"
#include "../support/recording_print_service.h"
#include "bill_printer.h"
#include "print_service.h"
#include "receipt.h"
#include "order_lists.h"
#include "receipt_desk.h"
#include "sale_receipt.h"

#include "data/model/cart_model.h"
#include "platform/preference_store.h"
#include "provider/order_provider.h"
#include "provider/till_settings.h"
#include "sql/database_helper.h"

#include "helper/price_converter.h"

#include "navigation/messenger.h"
#include "utill/block_on.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brimvale;
using brimvale::test::RecordingPrintService;

namespace {

// Runs a poppler tool and hands back what it prints. A tool that cannot start, takes over 30
// seconds or exits with a non-zero code gives a "<tool failed: ...>" text instead, so a caller's
// search for an expected line misses and its failure message shows the tool's own error output.
QString run(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page size in points as pdfinfo reads it.
QSizeF pageSize(const QString &pdf) {
    // The failure text from run() does not match this pattern either, so a PDF that pdfinfo cannot
    // read ends as an invalid QSizeF with a width of -1, which can never pass for the 300 points
    // the tests ask for.
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The receipt's text lines, spaces between label and value squeezed to one.
QStringList textLines(const QString &pdf) {
    QStringList lines;
    // With -layout, pdftotext keeps a label and the value at the far side of the roll on one line;
    // the final "-" sends the text to standard output, where run() collects it.
    for (QString line : run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\n'))) {
        // "Tax:        £1.50" becomes "Tax: £1.50", and a label without a value loses its trailing
        // space and stays as "Phone:". Blank lines are dropped, so the tests compare wording and
        // order but not spacing.
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Returns the path written, or an empty string when the file cannot be opened or takes fewer bytes
// than given. The QFile closes as the function returns, so the poppler tools, which run as other
// processes, find the bytes on disk.
QString save(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A bill with its customer name and phone left unset, which receiptPage() expects as labels
// without values. absentValues() starts from this bill and changes one field per row, so keep the
// other fields filled here.
BillModel sampleBill() {
    BillModel bill;
    bill.orderId = 1042;
    bill.orderAmount = 14.5;
    bill.totalTaxAmount = QStringLiteral("1.50");
    bill.totalVariantAmount = 2;
    bill.detailsCount = 3;
    bill.createdAt = QStringLiteral("2024-03-05T14:07:00");
    return bill;
}

// A cash sale of two lines, one of them with options and a long name.
SaleRecord sampleSale() {
    // The amounts agree with each other: items 2 x 5.00 + 2.45 = 12.45, extras 2 x 1.50 = 3,
    // discount 2 x 0.50 = 1, tax 1.20, so the total is 12.45 + 3 - 1 + 1.20 = 15.65, and 20
    // tendered leaves 4.35 change. Change one number and the others, with the lines expected in
    // saleReceiptIsItemised(), must follow.
    SaleRecord sale;
    sale.branchName = QStringLiteral("Harbour Street");
    sale.order.id = 17;
    sale.order.orderAmount = 15.65;
    sale.order.totalTaxAmount = QStringLiteral("1.2");
    sale.order.totalVariantAmount = 3.0;
    sale.order.customerName = QStringLiteral("Ada Lovelace");
    sale.order.customerPhone = QStringLiteral("+441234567");
    sale.order.orderDate = QStringLiteral("2026-12-16 14:05:09");
    OrderDetailsModel burger;
    burger.orderId = 17;
    burger.quantity = 2;
    burger.discountOnProduct = 0.5;
    burger.productDetails = ProductModel{};
    burger.productDetails->name = QStringLiteral("Smoked brisket burger with pickled onions and a very long name");
    burger.productDetails->price = 5.0;
    // One option that costs extra and one that is free. The receipt prices an option for the whole
    // line: 1.5 for each of two burgers prints as "+£3", while the free egg prints by name with no
    // price.
    burger.variants = nlohmann::ordered_json::parse(
        R"([{"attribute_name":"Size","selected_variants":[{"variant":"Large","additional_price":1.5}]},)"
        R"({"attribute_name":"Extras","selected_variants":[{"variant":"Egg","additional_price":0.0}]}])");
    burger.variantsPrice = QStringLiteral("3.0");
    OrderDetailsModel tea;
    tea.orderId = 17;
    tea.quantity = 1;
    tea.discountOnProduct = 0;
    tea.productDetails = ProductModel{};
    tea.productDetails->name = QStringLiteral("Tea");
    tea.productDetails->price = 2.45;
    sale.lines = {burger, tea};
    OrderPayment payment;
    payment.orderId = 17;
    payment.method = QStringLiteral("cash");
    payment.tendered = 20;
    payment.changeDue = 4.35;
    payment.receiptNumber = 42;
    sale.payment = payment;
    return sale;
}

} // namespace

// The tests build a receipt, save its PDF in a temporary folder of their own and read it back with
// poppler, or run it through a print service and look at the outcome and the cashier's message.
// The currency sign is shared by the whole process, so a test that changes it has to put it back.
class TstReceipt final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and, if a check fails here, runs none of the other tests. Without
    // pdftotext nearly all of them would fail one by one with less to explain why.
    void initTestCase() {
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
        test::installLanguage();
    }

    void saleReceiptIsItemised() {
        QTemporaryDir dir;
        const SaleRecord sale = sampleSale();
        const SaleReceipt receipt(sale);
        const QString pdf = save(dir, QStringLiteral("sale.pdf"), receipt.pdf());
        QCOMPARE(pageSize(pdf).width(), 300.0);
        const QStringList lines = textLines(pdf);
        const QString text = lines.join(QLatin1Char('\n'));
        // Whole lines are compared, so the option "Extras: Egg" and the sum "Extras: (+) £3"
        // cannot stand in for each other. The amounts cover both ways of writing money: whole ones
        // lose their decimals (20 is "£20") and others get two (1.2 is "£1.20"). Receipt number 42
        // is padded to six digits.
        for (const QString &expected :
             {QStringLiteral("Harbour Street"), QStringLiteral("Receipt no.: 000042"),
              QStringLiteral("Date: 16 Dec 2026, 02:05 PM"), QStringLiteral("Customer: Ada Lovelace"),
              QStringLiteral("Phone: +441234567"), QStringLiteral("Size: Large +£3"), QStringLiteral("Extras: Egg"),
              QStringLiteral("1 x Tea £2.45"), QStringLiteral("Items: £12.45"), QStringLiteral("Extras: (+) £3"),
              QStringLiteral("Discount: (-) £1"), QStringLiteral("Tax: (+) £1.20"), QStringLiteral("Total: £15.65"),
              QStringLiteral("Paid by: Cash"), QStringLiteral("Tendered: £20"), QStringLiteral("Change: £4.35")})
            QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        QVERIFY(!text.contains(QLatin1String("Copy")) && !text.contains(QLatin1String("VOID")));
        // One number names the sale: the file's row id (17) is not a second one.
        QVERIFY2(!text.contains(QLatin1String("#17")) && !text.contains(QLatin1String("Order ID")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("Note"))); // a sale without notes shows none
        // The long name wraps over lines instead of being cut: every word of
        // it is printed, in order, to the last (the price may stand between
        // two of its lines); the roll grows.
        const QStringList nameWords =
            QStringLiteral("2 x Smoked brisket burger with pickled onions and a very long name").split(u' ');
        // Joins the words with a lazy gap of any characters. [\s\S] is used because a plain dot
        // would stop at a line break, and the gap may hold a line break or the price. The words go
        // in unescaped, so a new sample name must not contain characters that mean something in a
        // pattern.
        const QRegularExpression wholeName(QStringLiteral("\\b") + nameWords.join(QStringLiteral("\\b[\\s\\S]*?\\b")) +
                                           QStringLiteral("\\b"));
        QVERIFY2(wholeName.match(text).hasMatch(), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("…")));
        // The same sale with a one-word name for its first line, so a difference in height can
        // only come from the wrapped name.
        SaleRecord shortName = sale;
        shortName.lines[0].productDetails->name = QStringLiteral("Burger");
        QVERIFY(SaleReceipt(shortName).document().height() < receipt.document().height());
    }

    // Each line's note under the line, the order's note after the lines.
    void notesArePrinted() {
        QTemporaryDir dir;
        SaleRecord sale = sampleSale();
        // Notes are found by the id of their line, and sampleSale() leaves those ids unset. Two
        // different ids are needed to show that the burger's note does not also appear under the
        // tea.
        sale.lines[0].id = 301;
        sale.lines[1].id = 302;
        sale.notes.orderNote = QStringLiteral("Birthday table, bring candles");
        sale.notes.lineNotes = {{301, QStringLiteral("no onions")}};
        const QStringList lines = textLines(save(dir, QStringLiteral("notes.pdf"), SaleReceipt(sale).pdf()));
        const QString text = lines.join(u'|');
        // Gives -1 for a line that is not printed. Each note is therefore first checked to come
        // after some line, which -1 can never do; the "before" check that follows would accept a
        // missing note if it stood alone.
        const auto at = [&lines](const QString &line) { return lines.indexOf(line); };
        QVERIFY2(at(QStringLiteral("Note: no onions")) > at(QStringLiteral("Size: Large +£3")), qPrintable(text));
        QVERIFY2(at(QStringLiteral("Note: no onions")) < at(QStringLiteral("1 x Tea £2.45")), qPrintable(text));
        // The count is case-sensitive, so "Order note:" is not included and the single hit is the
        // burger's.
        QCOMPARE(text.count(QLatin1String("Note:")), 1); // the tea has none
        QVERIFY2(at(QStringLiteral("Order note: Birthday table, bring candles")) > at(QStringLiteral("1 x Tea £2.45")),
                 qPrintable(text));
        QVERIFY2(at(QStringLiteral("Order note: Birthday table, bring candles")) < at(QStringLiteral("Items: £12.45")),
                 qPrintable(text));
    }

    void reprintsAndVoidsAreMarked() {
        QTemporaryDir dir;
        SaleRecord sale = sampleSale();
        // The second constructor argument alone makes this a copy; the sale itself is the same one
        // that prints without the mark in saleReceiptIsItemised().
        QStringList copy = textLines(save(dir, QStringLiteral("copy.pdf"), SaleReceipt(sale, true).pdf()));
        QVERIFY2(copy.contains(QStringLiteral("Copy")), qPrintable(copy.join(u'|')));
        // A void is read from the payment. It prints twice, once as a bare "VOID" mark and once
        // with the reason, and both lines are looked for.
        sale.payment->voidedAt = QStringLiteral("2026-12-16T15:00:00+00:00");
        sale.payment->voidReason = QStringLiteral("customer left");
        QStringList voided = textLines(save(dir, QStringLiteral("void.pdf"), SaleReceipt(sale, true).pdf()));
        QVERIFY2(voided.contains(QStringLiteral("VOID")), qPrintable(voided.join(u'|')));
        QVERIFY2(voided.contains(QStringLiteral("VOID: customer left")), qPrintable(voided.join(u'|')));
        // A card sale shows no cash lines.
        sale.payment->method = QStringLiteral("card");
        // The record still carries 20 tendered and 4.35 change, so it is the payment method, not a
        // missing amount, that leaves the cash lines out.
        const QStringList card = textLines(save(dir, QStringLiteral("card.pdf"), SaleReceipt(sale).pdf()));
        QVERIFY(card.contains(QStringLiteral("Paid by: Card")));
        QVERIFY(!card.join(u'|').contains(QLatin1String("Tendered")));
    }

    // A chosen printer gets the receipt without the dialog; without one the
    // dialog asks; a failure is told and the sale stays as it was.
    void counterReceiptsGoWhereTheTillSays() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(database);
        CartModel line;
        line.productId = QStringLiteral("3");
        line.product.id = 3;
        line.product.name = QStringLiteral("Tea");
        line.product.price = 2.45;
        OrderModel order;
        order.orderAmount = 2.45;
        order.totalTaxAmount = QStringLiteral("0");
        order.orderDate = QStringLiteral("2026-12-16 10:00:00");
        OrderPayment payment;
        payment.method = QStringLiteral("cash");
        payment.tendered = 5;
        payment.changeDue = 2.55;
        // The order is saved in a real database file, because the desk is given only an id and has
        // to read the sale back through the provider before it can print.
        const qint64 id = blockOn(orders.saveOrder(order, {line}, payment));

        auto service = std::make_shared<RecordingPrintService>();
        TillSettings till(std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json"))));
        Messenger messenger;
        // The desk is given plain pointers to the provider, the till settings and the messenger.
        // It is declared after them, so it is destroyed first and never outlives what it points
        // to.
        ReceiptDesk desk;
        desk.setService(service);
        desk.setOrders(&orders);
        desk.setTill(&till);
        desk.setMessenger(&messenger);

        // The preference file is new and no receipt printer has been chosen yet, so this print has
        // to take the dialog's way. The change line, 5 - 2.45 = 2.55, shows that the payment was
        // read back along with the order.
        QCOMPARE(blockOn(desk.printOrderAsync(id, false)).outcome, PrintResult::Outcome::Printed);
        QVERIFY(service->directPrinter.isEmpty()); // the dialog's way
        QVERIFY(textLines(save(dir, QStringLiteral("a.pdf"), service->document)).contains(QStringLiteral("Change: £2.55")));

        till.setReceiptPrinter(QStringLiteral("Counter"));
        // Emptied so that the document checked below can only come from the second print, not be
        // left over from the first.
        service->document.clear();
        QCOMPARE(blockOn(desk.printOrderAsync(id, true)).outcome, PrintResult::Outcome::Printed);
        QCOMPARE(service->directPrinter, QStringLiteral("Counter"));
        QCOMPARE(service->jobName, QStringLiteral("Document"));
        QVERIFY(textLines(save(dir, QStringLiteral("b.pdf"), service->document)).contains(QStringLiteral("Copy")));
        QCOMPARE(messenger.lastMessage(), QStringLiteral("The receipt was sent to Counter."));

        // From here the direct way answers with a failure. The service's reason is put into the
        // message as it stands, and the message must be flagged as an error.
        service->directAnswer = {PrintResult::Outcome::Failed, QStringLiteral("Counter"),
                                 QStringLiteral("the printer is out of paper")};
        QCOMPARE(blockOn(desk.printOrderAsync(id, true)).outcome, PrintResult::Outcome::Failed);
        QCOMPARE(messenger.lastMessage(), QStringLiteral("The receipt was not printed: the printer is out of paper"));
        QVERIFY(messenger.lastIsError());
        // Still exactly one order: a failed print neither removes the sale nor saves it a second
        // time.
        QCOMPARE(blockOn(database.select("SELECT id FROM orders")).size(), size_t(1));

        // An order that is not in the file is said so.
        QCOMPARE(blockOn(desk.printOrderAsync(id + 1, false)).outcome, PrintResult::Outcome::Failed);
        // The database holds a single order, so id + 1 matches none. The desk reports this as a
        // failed print with a message of its own, and does not throw.
        QVERIFY(messenger.lastMessage().contains(QStringLiteral("is not in this till's file")));
    }

    void receiptPage() {
        QTemporaryDir dir;
        const Receipt receipt(sampleBill(), Receipt::_loadAssetImage());
        const QString pdf = save(dir, QStringLiteral("receipt.pdf"), receipt.pdf());
        QVERIFY(!pdf.isEmpty());

        const QSizeF size = pageSize(pdf);
        QCOMPARE(size.width(), 300.0);
        // The height is not fixed like the width, so it is compared with what the receipt worked
        // out for itself. A difference of under one point is allowed, since the other number was
        // read back from pdfinfo's printed text.
        QVERIFY2(qAbs(size.height() - receipt.pageHeight()) < 1, qPrintable(QString::number(size.height())));

        // The whole list is compared, so an extra, missing or moved line fails as well as a wrong
        // one. The logo is a picture and adds no text. 14:07 is expected as 02:07 PM, and an
        // extras amount of 2 as "£2".
        const QStringList expected{QStringLiteral("Invoice"),
                                   QStringLiteral("Order ID: #1042"),
                                   QStringLiteral("Customer Name:"), // absent name: empty value
                                   QStringLiteral("Phone:"),
                                   QStringLiteral("Item count: 3"),
                                   QStringLiteral("Order Date: 05 Mar 2024, 02:07 PM"),
                                   QStringLiteral("Tax: £1.50"),
                                   QStringLiteral("Extras: £2"),
                                   QStringLiteral("Total: £14.50"), // the amount due, in bold
                                   QStringLiteral("Thank you for your purchase!")};
        QCOMPARE(textLines(pdf), expected);

        // Labels are bold, and of the values only the total.
        for (const Receipt::Row &row : receipt.rows())
            QCOMPARE(row.isBold, row.label == QLatin1String("Total:"));
        // The loop above checks only what the rows ask for; this checks that a bold font really
        // ended up in the PDF.
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QLatin1String("Bold")), qPrintable(fonts));

        // One rendered page kept beside the screenshots.
        const QString artifacts = QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/receipt");
        QDir().mkpath(artifacts);
        // pdftoppm adds ".png" to the name it is given, and -singlefile keeps it from adding a
        // page number too, so the name is passed without an extension and the file is then looked
        // for as receipt.png.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"),
                                         QStringLiteral("-singlefile"), pdf, artifacts + QStringLiteral("/receipt")});
        QVERIFY(QFileInfo::exists(artifacts + QStringLiteral("/receipt.png")));
    }

    void everyAmountTakesTheChosenSign() {
        // The sign is set before the receipt is built, and the texts are only collected while it
        // is in force.
        PriceConverter::setCurrencySign(QStringLiteral("€"));
        QStringList values;
        const Receipt receipt(sampleBill());
        for (const Receipt::Row &row : receipt.rows())
            if (row.label == QLatin1String("Tax:") || row.label == QLatin1String("Extras:") ||
                row.label == QLatin1String("Total:"))
                values << row.value;
        const QString bill = BillCardTexts::amount(14.5);
        // Put back before the first comparison: a failing QCOMPARE leaves the function at once,
        // and the tests that run later would then print "€" where they expect "£".
        PriceConverter::setCurrencySign(QString::fromUtf16(PriceConverter::kDefaultCurrencySign));
        QCOMPARE(values, (QStringList{QStringLiteral("€1.50"), QStringLiteral("€2"), QStringLiteral("€14.50")}));
        QCOMPARE(bill, QStringLiteral("€14.50"));
    }

    // The number in each row picks the case in absentValues(), so the two lists must be changed
    // together. A missing amount prints as zero, other missing values leave the label alone, and a
    // date that cannot be read is printed as it was received.
    void absentValues_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("line");
        QTest::newRow("no extras") << 0 << "Extras: £0";
        QTest::newRow("no tax") << 1 << "Tax: £0";
        QTest::newRow("no order id") << 2 << "Order ID:";
        QTest::newRow("no item count") << 3 << "Item count:";
        QTest::newRow("no date") << 4 << "Order Date:";
        QTest::newRow("unreadable date as received") << 5 << "Order Date: last Tuesday";
        QTest::newRow("customer shown") << 6 << "Customer Name: Ann Lee";
    }
    void absentValues() {
        QFETCH(int, field);
        QFETCH(QString, line);
        BillModel bill = sampleBill();
        switch (field) {
        case 0: bill.totalVariantAmount.reset(); break;
        case 1: bill.totalTaxAmount.reset(); break;
        case 2: bill.orderId.reset(); break;
        case 3: bill.detailsCount.reset(); break;
        case 4: bill.createdAt.reset(); break;
        case 5: bill.createdAt = QStringLiteral("last Tuesday"); break;
        case 6: bill.customerName = QStringLiteral("Ann Lee"); break;
        }
        QTemporaryDir dir;
        const QString pdf = save(dir, QStringLiteral("receipt.pdf"), Receipt(bill).pdf());
        // The match is on the whole line: "Order ID:" is found only if nothing follows the label,
        // so a leftover "#" or the sample's "#1042" would fail.
        QVERIFY2(textLines(pdf).contains(line), qPrintable(textLines(pdf).join(QLatin1String(" | "))));
    }

    void logoMakesTheRollLonger() {
        const auto logo = Receipt::_loadAssetImage();
        // Without this check a logo that did not load would show up below only as two equal
        // heights.
        QVERIFY(logo.has_value());
        const double withLogo = Receipt(sampleBill(), logo).pageHeight();
        const double without = Receipt(sampleBill()).pageHeight();
        QVERIFY2(withLogo > without + 20, qPrintable(QStringLiteral("%1 vs %2").arg(withLogo).arg(without)));
        // Unreadable logo bytes print as no logo.
        QCOMPARE(Receipt(sampleBill(), QByteArray("not a picture")).pageHeight(), without);
    }

    void proposedFormatIsIgnored() {
        auto service = std::make_shared<RecordingPrintService>();
        BillPrinter printer(service);
        Messenger messenger;
        ScreenContext context;
        context.messenger = &messenger;
        // Goes through the bill printer rather than calling Receipt directly, so the width
        // measured below is that of the document the print service was actually handed.
        const PrintResult result = blockOn(printer._printBill(sampleBill(), context));
        QCOMPARE(result.outcome, PrintResult::Outcome::Printed);
        QCOMPARE(service->jobName, QStringLiteral("Document"));
        QTemporaryDir dir;
        QCOMPARE(pageSize(save(dir, QStringLiteral("r.pdf"), service->document)).width(), 300.0);
        QCOMPARE(messenger.lastMessage(), QStringLiteral("The receipt was sent to Counter."));
        QVERIFY(!messenger.lastIsError());
    }

    void cashierIsToldWhenNothingPrinted_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isError");
        // The outcome travels as an int and is cast back in the test. The endings differ: the
        // cancelled message closes with a full stop, while a failure's reason is shown exactly as
        // the service gave it. Only the saved file is not an error.
        QTest::newRow("cancelled") << int(PrintResult::Outcome::Cancelled) << "printing was cancelled"
                                   << "The receipt was not printed: printing was cancelled." << true;
        QTest::newRow("failed") << int(PrintResult::Outcome::Failed) << "The printer is not responding"
                                << "The receipt was not printed: The printer is not responding" << true;
        QTest::newRow("saved") << int(PrintResult::Outcome::SavedToFile) << ""
                               << "The receipt was saved to Counter." << false;
    }
    void cashierIsToldWhenNothingPrinted() {
        QFETCH(int, outcome);
        QFETCH(QString, error);
        QFETCH(QString, message);
        QFETCH(bool, isError);
        auto service = std::make_shared<RecordingPrintService>();
        service->answer = {PrintResult::Outcome(outcome), QStringLiteral("Counter"), error};
        BillPrinter printer(service);
        Messenger messenger;
        ScreenContext context;
        context.messenger = &messenger;
        (void)blockOn(printer._printBill(sampleBill(), context));
        QCOMPARE(messenger.lastMessage(), message);
        QCOMPARE(messenger.lastIsError(), isError);
    }

    void noPrinterIsSaid() {
        auto service = std::make_shared<RecordingPrintService>();
        service->printers.clear();
        service->answer = {PrintResult::Outcome::Cancelled, {}, QStringLiteral("printing was cancelled")};
        BillPrinter printer(service);
        Messenger messenger;
        // The messenger's last message would show only the second of the two, so a spy records
        // both: first the warning that no printer is set up, then the result of the cancelled
        // print. Argument 0 is the text and argument 1 the error flag.
        QSignalSpy shown(&messenger, &Messenger::messageShown);
        ScreenContext context;
        context.messenger = &messenger;
        (void)blockOn(printer._printBill(sampleBill(), context));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).at(0).toString(),
                 QStringLiteral("No printer is set up on this computer: the receipt can only be saved as a PDF file."));
        QCOMPARE(shown.at(0).at(1).toBool(), true);
    }

    void failedDestinations() {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the file cannot be opened. The save must
        // report that with a reason and must not make the folder on the way.
        const auto toFile = DialogPrintService::saveToFile(dir.filePath(QStringLiteral("missing/r.pdf")), "%PDF-1.4");
        QCOMPARE(toFile.outcome, PrintResult::Outcome::Failed);
        QVERIFY(!toFile.error.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing/r.pdf"))));

        // No CUPS server or no such queue: a reason, never a silent success.
        const auto toQueue = DialogPrintService::submitToCups(QStringLiteral("no-such-queue"), QStringLiteral("Document"),
                                                              Receipt(sampleBill()).pdf(), 1);
        QCOMPARE(toQueue.outcome, PrintResult::Outcome::Failed);
        QVERIFY(!toQueue.error.isEmpty());
        // An empty queue name is a failure too, not a request for some default printer.
        QCOMPARE(DialogPrintService::submitToCups({}, QStringLiteral("Document"), "x", 1).outcome,
                 PrintResult::Outcome::Failed);
    }

    // The desktop's print dialog, driven as a cashier would: "Print to File
    // (PDF)" with a file name, then Print.
    void printDialogToFile() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("bill-1042.pdf"));
        bool driven = false;
        QString seen;
        // Set up before the print starts, because blockOn() returns only once the dialog is done
        // with. The callback runs from the event loop meanwhile and waits up to ten seconds for
        // the dialog to appear.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Both widgets are looked up by the object names they have inside Qt's own dialog;
            // findChild() gives null if a name does not match, which the check below catches.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(printers && fileName);
            for (int i = 0; i < printers->count(); ++i)
                seen += printers->itemText(i) + QLatin1Char(';');
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
            fileName->setText(target);
            dialog->accept();
            // A failed check in this callback leaves only the callback, not the test. The flag is
            // set last, so the test can tell that the dialog was really filled in and accepted.
            driven = true;
        });
        DialogPrintService service;
        PrintService::Layout layout = [](const QPageLayout &) { return Receipt(sampleBill()).pdf(); };
        const PrintResult result = blockOn(service.layoutPdf(QStringLiteral("Document"), std::move(layout)));
        QVERIFY(driven);
        // On failure the message lists the printers the dialog offered, which shows whether the
        // PDF entry was the last one.
        QVERIFY2(result.outcome == PrintResult::Outcome::SavedToFile, qPrintable(seen + result.error));
        QCOMPARE(result.destination, target);
        // The layout callback ignores the page layout it is offered, and the saved file still has
        // the receipt's own width, not that of a paper size picked in the dialog.
        QCOMPARE(pageSize(target).width(), 300.0);
        QVERIFY(textLines(target).contains(QStringLiteral("Total: £14.50")));
    }

    void printDialogCancelled() {
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
            QApplication::activeModalWidget()->close();
        });
        DialogPrintService service;
        bool laidOut = false;
        // Records whether a document was asked for at all. Closing the dialog must end the print
        // before this callback is called, so no receipt is made for a print the cashier gave up.
        PrintService::Layout layout = [&laidOut](const QPageLayout &) {
            laidOut = true;
            return QByteArray("%PDF");
        };
        const PrintResult result = blockOn(service.layoutPdf(QStringLiteral("Document"), std::move(layout)));
        QCOMPARE(result.outcome, PrintResult::Outcome::Cancelled);
        QVERIFY(!laidOut);
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstReceipt)
#include "tst_receipt.moc"
