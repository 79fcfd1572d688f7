/*
 * Prints one bill by one of two routes and shows the outcome through the screen's messenger. A
 * thermal job made from the till's settings takes the receipt as a roll document; without one, the
 * print service lays it out as PDF. Both routes turn their result into a message the same way and
 * return it to the caller.
 */
#include "bill_printer.h"

#include "localization/app_localization.h"
#include "receipt.h"
#include "thermal_job.h"

namespace brimvale {

BillPrinter::BillPrinter(std::shared_ptr<PrintService> service)
    : m_service(std::move(service)) {}

std::pair<QString, bool> BillPrinter::messageFor(const PrintResult &result) {
    switch (result.outcome) {
    case PrintResult::Outcome::Printed:
        return {getTranslated(QStringLiteral("print_receipt_sent")).arg(result.destination), false};
    case PrintResult::Outcome::SavedToFile:
        return {getTranslated(QStringLiteral("print_receipt_saved")).arg(result.destination), false};
    case PrintResult::Outcome::Cancelled:
        return {getTranslated(QStringLiteral("print_receipt_cancelled")), true};
    case PrintResult::Outcome::Failed:
        // Leaves the switch for the final return, the one message that carries the error text.
        break;
    }
    return {getTranslated(QStringLiteral("print_receipt_failed")).arg(result.error), true};
}

// The bill and context are taken by value so that they live in the coroutine across its waits.
// Members are read only before the first co_await.
QCoro::Task<PrintResult> BillPrinter::_printBill(BillModel bill, ScreenContext context) {
    // Keep the service alive for this print even if it is replaced meanwhile.
    const std::shared_ptr<PrintService> service = m_service;
    if (const std::optional<ThermalJob> thermal = ThermalJob::of(m_till, m_thermalTimeouts)) {
        auto roll = std::make_shared<const RollDocument>(Receipt(bill, Receipt::_loadAssetImage()).document());
        PrintResult result = co_await printOnThermal(*thermal, std::move(roll), false);
        const auto [message, isError] = messageFor(result);
        if (context.messenger)
            context.messenger->showCustomSnackBar(message, isError);
        co_return result;
    }
    // This notice does not end the print: the service is still called, and its result may bring a
    // second message.
    if (service->printerNames().isEmpty() && context.messenger)
        context.messenger->showCustomSnackBar(getTranslated(QStringLiteral("print_receipt_no_printer")),
                                              true);

    const Receipt receipt(bill, Receipt::_loadAssetImage());
    // The proposed page format is not used: a receipt is always the roll page.
    // (Named locals: g++ 12 mishandles temporaries inside co_await expressions.)
    QString jobName = QStringLiteral("Document");
    // The layout refers to the local receipt, so it may run only until this coroutine ends.
    PrintService::Layout layout = [&receipt](const QPageLayout &) { return receipt.pdf(); };
    PrintResult result = co_await service->layoutPdf(std::move(jobName), std::move(layout));
    const auto [message, isError] = messageFor(result);
    if (context.messenger && !message.isEmpty())
        context.messenger->showCustomSnackBar(message, isError);
    co_return result;
}

} // namespace brimvale
