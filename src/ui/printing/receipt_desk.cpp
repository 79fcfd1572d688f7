/*
 * Carries out print requests: it reads the order, builds its roll, picks a way to print and tells
 * the user how it ended. The plain methods only start a coroutine and return. Receipts and test
 * pages meet in printDocument(), which takes the till's thermal printer first, then its named
 * receipt printer, then the print dialog; the drawer alone goes straight to the thermal printer. A
 * coroutine may outlive the desk, so what it needs after an await is copied beforehand, and
 * members are touched again only after a check that the desk still exists.
 */
#include "receipt_desk.h"

#include "helper/date_converter.h"
#include "localization/app_localization.h"

#include "logging.h"
#include "receipt.h"
#include "sale_receipt.h"
#include "escpos_encoder.h"
#include "thermal_job.h"
#include "utill/detach.h"

#include <QDateTime>
#include <QImage>

namespace brimvale {

namespace {

/// The message of a print's `outcome` ("sent", "saved", "cancelled",
/// "failed", "no_printer") for the document `what` ("receipt", "report",
/// "test_print"): one whole sentence per document, as languages need.
QString printedText(const QString &what, const char *outcome) {
    // The arguments complete the key, not the sentence: "receipt" and "sent" look up
    // print_receipt_sent, whose own placeholder the caller fills afterwards. A new document or
    // outcome needs its own translations.
    return getTranslated(QStringLiteral("print_%1_%2").arg(what, QLatin1String(outcome)));
}

} // namespace

ReceiptDesk::ReceiptDesk(QObject *parent)
    : QObject(parent)
    , m_service(defaultService()) {}

// Created on first use and returned by reference, so that setDefaultService() can replace it in
// place.
std::shared_ptr<PrintService> &ReceiptDesk::defaultService() {
    static std::shared_ptr<PrintService> service = std::make_shared<DialogPrintService>();
    return service;
}

void ReceiptDesk::setDefaultService(std::shared_ptr<PrintService> service) {
    // Null brings back the print dialog instead of leaving the default empty.
    defaultService() = service ? std::move(service) : std::make_shared<DialogPrintService>();
}

void ReceiptDesk::printOrder(double orderId, bool copy) {
    // The id arrives as a double; the cast drops any fraction, and whole numbers are exact up to
    // 2^53.
    detach(printOrderAsync(qint64(orderId), copy), "printing a receipt");
}

void ReceiptDesk::printSale(double orderId, bool openDrawer) {
    detach(printOrderAsync(qint64(orderId), false, openDrawer), "printing a receipt");
}

void ReceiptDesk::openDrawer() { detach(openDrawerAsync(), "opening the cash drawer"); }

QCoro::Task<PrintResult> ReceiptDesk::openDrawerAsync() {
    // Taken before the await, as the desk may be gone after it. It turns null if the messenger
    // goes as well.
    const QPointer<Messenger> messenger = m_messenger;
    const std::optional<ThermalJob> job = ThermalJob::of(m_till, m_thermalTimeouts);
    if (!job)
        co_return PrintResult{
            PrintResult::Outcome::Failed, {}, getTranslated(QStringLiteral("thermal_not_set"))};
    // No document goes along, only the request to open the drawer.
    std::shared_ptr<const RollDocument> nothing;
    PrintResult result = co_await printOnThermal(*job, std::move(nothing), true);
    // An open drawer speaks for itself; only a drawer that stays shut is told.
    if (result.outcome != PrintResult::Outcome::Printed && messenger)
        messenger->showCustomSnackBar(getTranslated(QStringLiteral("drawer_not_opened")).arg(result.error),
                                      true);
    co_return result;
}

RollDocument ReceiptDesk::testPage(const QString &branchName, int columns, const QDateTime &at,
                                   std::optional<QByteArray> logo) {
    RollDocument roll;
    QImage image;
    // A logo that cannot be decoded is left out and the page prints without it.
    if (logo && image.loadFromData(*logo))
        roll.addImage(image, 100);
    if (!branchName.isEmpty())
        roll.addText(branchName, 16, true, RollDocument::Align::Centre);
    roll.addText(getTranslated(QStringLiteral("test_print")), 16, true, RollDocument::Align::Centre);
    roll.addText(DateConverter::show(at, DateConverter::Shown::DayAndTime), 12, false,
                 RollDocument::Align::Centre);
    roll.addRule();
    // A ruler as wide as the paper: each digit is one column.
    QString ruler;
    // The digits run 1 to 9, then 0, so 48 columns end in 8 and 32 in 2. A ruler that wraps or
    // stops short of the edge shows that the width setting does not fit the paper.
    for (int column = 1; column <= columns; ++column)
        ruler += QChar(u'0' + column % 10);
    roll.addText(ruler, 12);
    roll.addText(getTranslated(QStringLiteral("test_print_columns")).arg(columns), 12);
    roll.addRule();
    // Letters beyond ASCII and the euro sign show whether the printer uses the expected code page;
    // with another one they come out as different signs.
    roll.addText(QStringLiteral("Crème brûlée, Größe, Señor, Ça va"), 12);
    roll.addRow(QStringLiteral("Café au lait"), QStringLiteral("3,50 €"), 12);
    roll.addRow(getTranslated(QStringLiteral("receipt_total")), QStringLiteral("3,50 €"), 12, true, true);
    return roll;
}

void ReceiptDesk::testPrint() { detach(testPrintAsync(), "printing a test page"); }

QCoro::Task<PrintResult> ReceiptDesk::testPrintAsync() {
    const int width = m_till ? m_till->paperWidth() : TillSettings::kDefaultPaperWidth;
    // A width other than 58 or 80 falls back to the default paper of 80 mm and 48 columns.
    const int columns = ThermalPaper::ofWidth(width).value_or(ThermalPaper{}).columns;
    auto roll = std::make_shared<const RollDocument>(testPage(m_config ? m_config->branchName() : QString(), columns,
                                                              QDateTime::currentDateTime(),
                                                              Receipt::_loadAssetImage()));
    QString title = getTranslated(QStringLiteral("test_print"));
    QString what = QStringLiteral("test_print");
    // Takes the same way as a receipt, so it tries out the printer that receipts would use.
    co_return co_await printDocument(std::move(roll), std::move(title), std::move(what));
}

// Returns whether a print was started; how it ends is told later by the coroutine.
bool ReceiptDesk::printLast(double lastOrderId) {
    qint64 id = qint64(lastOrderId);
    // Without a usable id from the caller, the highest id among today's orders counts as the last
    // sale. An order without an id counts as 0 and cannot win.
    if (id <= 0 && m_orders)
        for (const OrderModel &order : m_orders->todayOrderList())
            id = std::max(id, order.id.value_or(0));
    if (id <= 0) {
        if (m_messenger)
            m_messenger->showCustomSnackBar(getTranslated(QStringLiteral("no_sale_to_print")), true);
        return false;
    }
    printOrder(double(id), true);
    return true;
}

QCoro::Task<PrintResult> ReceiptDesk::printOrderAsync(qint64 orderId, bool copy, bool openDrawer) {
    QPointer<ReceiptDesk> self(this);
    if (!m_orders) {
        PrintResult result{
            PrintResult::Outcome::Failed, {}, getTranslated(QStringLiteral("print_orders_unreadable"))};
        tell(m_messenger, result, QStringLiteral("receipt"));
        co_return result;
    }
    std::optional<StoredSale> stored;
    QString failure;
    try {
        stored = co_await m_orders->readSale(orderId);
    } catch (const std::exception &e) {
        // Kept as text so that one branch below serves both cases: a read that threw shows its own
        // reason, and a read that found nothing names the missing order.
        failure = QString::fromUtf8(e.what());
    }
    // The desk went away during the read, so its members must not be touched; the empty result
    // counts as failed.
    if (!self)
        co_return PrintResult{};
    if (!stored) {
        PrintResult result{
            PrintResult::Outcome::Failed,
            {},
            failure.isEmpty() ? getTranslated(QStringLiteral("print_order_missing")).arg(orderId) : failure};
        tell(m_messenger, result, QStringLiteral("receipt"));
        co_return result;
    }
    // The parts of `stored` are moved out here, so it must not be read after this.
    SaleRecord sale{m_config ? m_config->branchName() : QString(), std::move(stored->order), std::move(stored->lines),
                    std::move(stored->payment), std::move(stored->notes)};
    const SaleReceipt receipt(sale, copy, Receipt::_loadAssetImage());
    auto roll = std::make_shared<const RollDocument>(receipt.document());
    QString title = getTranslated(QStringLiteral("receipt_heading"));
    QString what = QStringLiteral("receipt");
    co_return co_await printDocument(std::move(roll), std::move(title), std::move(what), openDrawer);
}

QCoro::Task<PrintResult> ReceiptDesk::printDocument(std::shared_ptr<const RollDocument> roll, QString title,
                                                    QString what, bool openDrawer) {
    QPointer<ReceiptDesk> self(this);
    // The cashier hears how it went even when the view that asked is gone.
    const QPointer<Messenger> messenger = m_messenger;
    // Keep the service alive for this print even if it is replaced meanwhile.
    const std::shared_ptr<PrintService> service = m_service;
    const QString printer = m_till ? m_till->receiptPrinter() : QString();
    const std::optional<ThermalJob> thermal = ThermalJob::of(m_till, m_thermalTimeouts);
    // A count rather than a flag, because prints can overlap: each adds one here and takes its own
    // away at the end.
    ++m_printing;
    emit printingChanged();
    QString jobName = QStringLiteral("Document");
    // Holds its own share of the roll and a copy of the title, so it stays valid while the dialog
    // is open. The PDF is made only when called, which the thermal way never does.
    std::function<QByteArray()> pdf = [roll, title] { return roll->pdf(title); };
    PrintResult result;
    if (thermal) {
        // Only this way passes on the request for the drawer.
        result = co_await printOnThermal(*thermal, roll, openDrawer);
    } else if (!printer.isEmpty()) {
        QByteArray bytes = pdf();
        result = co_await service->printTo(printer, std::move(jobName), std::move(bytes));
    } else {
        // Just a notice: the dialog still opens, since it can save to a file without any printer.
        if (service->printerNames().isEmpty() && m_messenger)
            m_messenger->showCustomSnackBar(printedText(what, "no_printer"), true);
        // The proposed page format is not used; the PDF is made from the roll and the title alone.
        PrintService::Layout layout = [pdf](const QPageLayout &) { return pdf(); };
        result = co_await service->layoutPdf(std::move(jobName), std::move(layout));
    }
    tell(messenger, result, what);
    if (!self)
        co_return result;
    // Lowered before the signals go out, so a listener that asks already sees the new state.
    --m_printing;
    emit printingChanged();
    emit printed(int(result.outcome));
    co_return result;
}

void ReceiptDesk::tell(Messenger *messenger, const PrintResult &result, const QString &what) {
    QString message;
    // Only the two outcomes in which the document went somewhere clear this, so a cancelled print
    // is shown as an error too.
    bool isError = true;
    switch (result.outcome) {
    case PrintResult::Outcome::Printed:
        message = printedText(what, "sent").arg(result.destination);
        isError = false;
        break;
    case PrintResult::Outcome::SavedToFile:
        message = printedText(what, "saved").arg(result.destination);
        isError = false;
        break;
    case PrintResult::Outcome::Cancelled:
        message = printedText(what, "cancelled");
        break;
    case PrintResult::Outcome::Failed:
        message = printedText(what, "failed").arg(result.error);
        // Logged whether or not a messenger is there to show it.
        qCWarning(lcApp).noquote() << message;
        break;
    }
    if (messenger)
        messenger->showCustomSnackBar(message, isError);
}

} // namespace brimvale
