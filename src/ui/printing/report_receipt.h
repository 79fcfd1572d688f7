#pragma once

#include "provider/day_report.h"
#include "roll_document.h"

namespace brimvale {

/// A day report on the receipt roll: "X report" (the day so far) or
/// "Z report N" (a closed day; a reprint is marked "Copy").
struct ReportReceipt {
    [[nodiscard]] static RollDocument document(const DayReport &report, const QString &branchName, bool copy,
                                               const QDateTime &printedAt);
};

} // namespace brimvale
