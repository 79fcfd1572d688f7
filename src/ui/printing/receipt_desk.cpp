#include "receipt_desk.h"

#include "localization/app_localization.h"

#include "logging.h"
#include "receipt.h"
#include "sale_receipt.h"
#include "utill/detach.h"

namespace brimvale {

ReceiptDesk::ReceiptDesk(QObject *parent)
    : QObject(parent)
    , m_service(defaultService()) {}

std::shared_ptr<PrintService> &ReceiptDesk::defaultService() {
    static std::shared_ptr<PrintService> service = std::make_shared<DialogPrintService>();
    return service;
}

void ReceiptDesk::setDefaultService(std::shared_ptr<PrintService> service) {
    defaultService() = service ? std::move(service) : std::make_shared<DialogPrintService>();
}

void ReceiptDesk::printOrder(double orderId, bool copy) {
    detach(printOrderAsync(qint64(orderId), copy), "printing a receipt");
}

bool ReceiptDesk::printLast(double lastOrderId) {
    qint64 id = qint64(lastOrderId);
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

QCoro::Task<PrintResult> ReceiptDesk::printOrderAsync(qint64 orderId, bool copy) {
    QPointer<ReceiptDesk> self(this);
    if (!m_orders) {
        PrintResult result{PrintResult::Outcome::Failed, {}, QStringLiteral("the orders cannot be read")};
        tell(m_messenger, result, QStringLiteral("receipt"));
        co_return result;
    }
    std::optional<StoredSale> stored;
    QString failure;
    try {
        stored = co_await m_orders->readSale(orderId);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return PrintResult{};
    if (!stored) {
        PrintResult result{PrintResult::Outcome::Failed, {},
                           failure.isEmpty() ? QStringLiteral("order #%1 is not in this till's file").arg(orderId)
                                             : failure};
        tell(m_messenger, result, QStringLiteral("receipt"));
        co_return result;
    }
    SaleRecord sale{m_config ? m_config->branchName() : QString(), std::move(stored->order), std::move(stored->lines),
                    std::move(stored->payment), std::move(stored->notes)};
    auto receipt = std::make_shared<SaleReceipt>(sale, copy, Receipt::_loadAssetImage());
    std::function<QByteArray()> pdf = [receipt] { return receipt->pdf(); };
    QString what = QStringLiteral("receipt");
    co_return co_await printDocument(std::move(pdf), std::move(what));
}

QCoro::Task<PrintResult> ReceiptDesk::printDocument(std::function<QByteArray()> pdf, QString what) {
    QPointer<ReceiptDesk> self(this);
    // The cashier hears how it went even when the view that asked is gone.
    const QPointer<Messenger> messenger = m_messenger;
    // Keep the service alive for this print even if it is replaced meanwhile.
    const std::shared_ptr<PrintService> service = m_service;
    const QString printer = m_till ? m_till->receiptPrinter() : QString();
    ++m_printing;
    emit printingChanged();
    QString jobName = QStringLiteral("Document");
    PrintResult result;
    if (!printer.isEmpty()) {
        QByteArray bytes = pdf();
        result = co_await service->printTo(printer, std::move(jobName), std::move(bytes));
    } else {
        if (service->printerNames().isEmpty() && m_messenger)
            m_messenger->showCustomSnackBar(QStringLiteral("No printer is set up on this computer: the %1 can only "
                                                           "be saved as a PDF file.")
                                                .arg(what),
                                            true);
        PrintService::Layout layout = [pdf](const QPageLayout &) { return pdf(); };
        result = co_await service->layoutPdf(std::move(jobName), std::move(layout));
    }
    tell(messenger, result, what);
    if (!self)
        co_return result;
    --m_printing;
    emit printingChanged();
    emit printed(int(result.outcome));
    co_return result;
}

void ReceiptDesk::tell(Messenger *messenger, const PrintResult &result, const QString &what) {
    QString message;
    bool isError = true;
    switch (result.outcome) {
    case PrintResult::Outcome::Printed:
        message = QStringLiteral("The %1 was sent to %2.").arg(what, result.destination);
        isError = false;
        break;
    case PrintResult::Outcome::SavedToFile:
        message = QStringLiteral("The %1 was saved to %2.").arg(what, result.destination);
        isError = false;
        break;
    case PrintResult::Outcome::Cancelled:
        message = QStringLiteral("The %1 was not printed: printing was cancelled.").arg(what);
        break;
    case PrintResult::Outcome::Failed:
        message = QStringLiteral("The %1 was not printed: %2").arg(what, result.error);
        qCWarning(lcApp).noquote() << message;
        break;
    }
    if (messenger)
        messenger->showCustomSnackBar(message, isError);
}

} // namespace brimvale
