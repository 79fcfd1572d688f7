#pragma once

#include "helper/screen_context.h"
#include "print_service.h"

#include "data/model/order_model.h"

#include <memory>

namespace brimvale {

/// Prints bills as receipts through the print service and tells the
/// cashier how it went: a receipt that did not print is always said.
class BillPrinter {
public:
    explicit BillPrinter(std::shared_ptr<PrintService> service = std::make_shared<DialogPrintService>());

    void setService(std::shared_ptr<PrintService> service) { m_service = std::move(service); }

    /// Builds the receipt of one bill and hands it to the print service.
    /// Each call is an independent print.
    [[nodiscard]] QCoro::Task<PrintResult> _printBill(BillModel bill, ScreenContext context);

    /// The message for a print's end ("" for none) and whether it is an error.
    [[nodiscard]] static std::pair<QString, bool> messageFor(const PrintResult &result);

private:
    std::shared_ptr<PrintService> m_service;
};

} // namespace brimvale
