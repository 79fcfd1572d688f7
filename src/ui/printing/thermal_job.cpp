/*
 * Turns a till's printer settings into one print: the address text is parsed, the paper width
 * checked, the bytes encoded and the link awaited, in that order, so unusable settings fail before
 * anything is sent.
 */
#include "thermal_job.h"

#include "escpos_encoder.h"
#include "localization/app_localization.h"
#include "provider/till_settings.h"

namespace brimvale {

std::optional<ThermalJob> ThermalJob::of(const TillSettings *till, ThermalTimeouts timeouts) {
    if (!till || till->thermalPrinter().isEmpty())
        return std::nullopt;
    return ThermalJob{till->thermalPrinter(), till->paperWidth(), timeouts};
}

QCoro::Task<PrintResult> printOnThermal(ThermalJob job, std::shared_ptr<const RollDocument> roll,
                                        bool openDrawer) {
    const auto parsed = ThermalAddress::parse(job.address);
    // An empty reason means an address of blanks only, such as "  ", which passes the isEmpty test
    // in of() but is trimmed to nothing by parse.
    if (const QString *error = std::get_if<QString>(&parsed))
        co_return PrintResult{PrintResult::Outcome::Failed, job.address,
                              error->isEmpty() ? getTranslated(QStringLiteral("thermal_not_set")) : *error};
    const ThermalAddress address = std::get<ThermalAddress>(parsed);
    const std::optional<ThermalPaper> paper = ThermalPaper::ofWidth(job.paperWidth);
    if (!paper)
        co_return PrintResult{
            PrintResult::Outcome::Failed, address.name(),
            getTranslated(QStringLiteral("thermal_paper_width_invalid")).arg(job.paperWidth)};
    QByteArray bytes;
    // Without a roll, the start bytes still go ahead of the drawer kick.
    if (roll)
        bytes = EscPosEncoder(*paper).encode(*roll, openDrawer);
    else
        bytes = EscPosEncoder::start() + EscPosEncoder::drawerKick();
    co_return co_await sendToThermalPrinter(address, std::move(bytes), job.timeouts);
}

} // namespace brimvale
