// Receipts: the PDF document a bill prints as (checked with poppler's tools),
// the print dialog's way to a PDF file, and what the cashier is told when a
// receipt does not print.
#include "bill_printer.h"
#include "print_service.h"
#include "receipt.h"
#include "order_lists.h"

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

namespace {

QString run(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page size in points as pdfinfo reads it.
QSizeF pageSize(const QString &pdf) {
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The receipt's text lines, spaces between label and value squeezed to one.
QStringList textLines(const QString &pdf) {
    QStringList lines;
    for (QString line : run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString save(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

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

// A print service that proposes a page format and keeps the document.
class RecordingPrintService final : public PrintService {
public:
    QStringList printers{QStringLiteral("Counter")};
    PrintResult answer{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
    QByteArray document;

    [[nodiscard]] QStringList printerNames() const override { return printers; }
    [[nodiscard]] QCoro::Task<PrintResult> layoutPdf(QString jobName, Layout layout) override {
        this->jobName = jobName;
        document = layout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(72, 72, 72, 72),
                                      QPageLayout::Point));
        co_return answer;
    }
    QString jobName;
};

} // namespace

class TstReceipt final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()); }

    void receiptPage() {
        QTemporaryDir dir;
        const Receipt receipt(sampleBill(), Receipt::_loadAssetImage());
        const QString pdf = save(dir, QStringLiteral("receipt.pdf"), receipt.pdf());
        QVERIFY(!pdf.isEmpty());

        const QSizeF size = pageSize(pdf);
        QCOMPARE(size.width(), 300.0);
        QVERIFY2(qAbs(size.height() - receipt.pageHeight()) < 1, qPrintable(QString::number(size.height())));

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
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QLatin1String("Bold")), qPrintable(fonts));

        // One rendered page kept beside the screenshots.
        const QString artifacts = QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/receipt");
        QDir().mkpath(artifacts);
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"),
                                         QStringLiteral("-singlefile"), pdf, artifacts + QStringLiteral("/receipt")});
        QVERIFY(QFileInfo::exists(artifacts + QStringLiteral("/receipt.png")));
    }

    void everyAmountTakesTheChosenSign() {
        PriceConverter::setCurrencySign(QStringLiteral("€"));
        QStringList values;
        const Receipt receipt(sampleBill());
        for (const Receipt::Row &row : receipt.rows())
            if (row.label == QLatin1String("Tax:") || row.label == QLatin1String("Extras:") ||
                row.label == QLatin1String("Total:"))
                values << row.value;
        const QString bill = BillCardTexts::amount(14.5);
        PriceConverter::setCurrencySign(QString::fromUtf16(PriceConverter::kDefaultCurrencySign));
        QCOMPARE(values, (QStringList{QStringLiteral("€1.50"), QStringLiteral("€2"), QStringLiteral("€14.50")}));
        QCOMPARE(bill, QStringLiteral("€14.50"));
    }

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
        QVERIFY2(textLines(pdf).contains(line), qPrintable(textLines(pdf).join(QLatin1String(" | "))));
    }

    void logoMakesTheRollLonger() {
        const auto logo = Receipt::_loadAssetImage();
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
        const auto toFile = DialogPrintService::saveToFile(dir.filePath(QStringLiteral("missing/r.pdf")), "%PDF-1.4");
        QCOMPARE(toFile.outcome, PrintResult::Outcome::Failed);
        QVERIFY(!toFile.error.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing/r.pdf"))));

        // No CUPS server or no such queue: a reason, never a silent success.
        const auto toQueue = DialogPrintService::submitToCups(QStringLiteral("no-such-queue"), QStringLiteral("Document"),
                                                              Receipt(sampleBill()).pdf(), 1);
        QCOMPARE(toQueue.outcome, PrintResult::Outcome::Failed);
        QVERIFY(!toQueue.error.isEmpty());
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
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, 10000);
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(printers && fileName);
            for (int i = 0; i < printers->count(); ++i)
                seen += printers->itemText(i) + QLatin1Char(';');
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
            fileName->setText(target);
            dialog->accept();
            driven = true;
        });
        DialogPrintService service;
        PrintService::Layout layout = [](const QPageLayout &) { return Receipt(sampleBill()).pdf(); };
        const PrintResult result = blockOn(service.layoutPdf(QStringLiteral("Document"), std::move(layout)));
        QVERIFY(driven);
        QVERIFY2(result.outcome == PrintResult::Outcome::SavedToFile, qPrintable(seen + result.error));
        QCOMPARE(result.destination, target);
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
        PrintService::Layout layout = [&laidOut](const QPageLayout &) {
            laidOut = true;
            return QByteArray("%PDF");
        };
        const PrintResult result = blockOn(service.layoutPdf(QStringLiteral("Document"), std::move(layout)));
        QCOMPARE(result.outcome, PrintResult::Outcome::Cancelled);
        QVERIFY(!laidOut);
    }
};

QTEST_MAIN(TstReceipt)
#include "tst_receipt.moc"
