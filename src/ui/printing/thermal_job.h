#pragma once

#include "roll_document.h"
#include "thermal_link.h"

#include <memory>

namespace brimvale {

class TillSettings;

/// The till's thermal receipt printer as its settings give it.
struct ThermalJob {
    QString address;
    int paperWidth = 80;
    ThermalTimeouts timeouts;

    /// The till's thermal printer; none when it is off (or no till is given).
    [[nodiscard]] static std::optional<ThermalJob> of(const TillSettings *till, ThermalTimeouts timeouts);
};

/// Prints `roll` as ESC/POS on the job's printer, the cash drawer opened
/// first with `openDrawer`; without a roll only the drawer opens. The result
/// names the printer; an address or paper width that cannot be used fails
/// with the reason.
[[nodiscard]] QCoro::Task<PrintResult>
printOnThermal(ThermalJob job, std::shared_ptr<const RollDocument> roll, bool openDrawer);

} // namespace brimvale
