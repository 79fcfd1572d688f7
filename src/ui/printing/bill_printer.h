#pragma once

#include "helper/screen_context.h"
#include "print_service.h"
#include "provider/till_settings.h"
#include "thermal_link.h"

#include <QPointer>

#include "data/model/order_model.h"

#include <memory>

namespace brimvale {

/// Prints bills as receipts, as ESC/POS on the till's thermal printer when
/// one is set, else through the print service, and tells the cashier how it
/// went: a receipt that did not print is always said.
class BillPrinter {
public:
    explicit BillPrinter(std::shared_ptr<PrintService> service = std::make_shared<DialogPrintService>());

    void setService(std::shared_ptr<PrintService> service) { m_service = std::move(service); }
    /// The till whose thermal printer takes the receipts when one is set.
    void setTill(TillSettings *till) { m_till = till; }
    [[nodiscard]] TillSettings *till() const { return m_till; }
    void setThermalTimeouts(ThermalTimeouts timeouts) { m_thermalTimeouts = timeouts; }

    /// Builds the receipt of one bill and hands it to the print service.
    /// Each call is an independent print.
    [[nodiscard]] QCoro::Task<PrintResult> _printBill(BillModel bill, ScreenContext context);

    /// The message for a print's end ("" for none) and whether it is an error.
    [[nodiscard]] static std::pair<QString, bool> messageFor(const PrintResult &result);

private:
    std::shared_ptr<PrintService> m_service;
    QPointer<TillSettings> m_till;
    ThermalTimeouts m_thermalTimeouts;
};

} // namespace brimvale
