#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

namespace brimvale {

struct Helpers {
    /// Rounds the numbers inside a text for display and capitalises its words:
    /// each number "-?\d+(\.\d+)?" ending in ".0" or ".00" loses its fraction,
    /// any other number with a fraction is rounded half away from zero to two
    /// decimals ("12.5" → "12.50", "0.125" → "0.13"); then the first word
    /// character of the text and every one after a blank become upper case.
    [[nodiscard]] static QString formatTextWithNum(const QString &text);
    [[nodiscard]] static std::string formatTextWithNum(std::string_view text);

    /// A cart line id: four distinct random digits read as a number (123 … 9876).
    [[nodiscard]] static qint64 generateUniqueId();

    /// "out_for_delivery" → "Out For Delivery".
    [[nodiscard]] static QString formatTextStatus(const QString &status);
    /// The colour of a status word; the primary colour is the theme's.
    [[nodiscard]] static QColor statusColor(bool darkTheme, const QString &status);
};

} // namespace brimvale
