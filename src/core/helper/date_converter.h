#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brimvale {

/// Date and time texts of the app. Patterns use English month names and
/// "AM"/"PM" whatever the system locale, and format the value they are given
/// unchanged: a UTC value shows its UTC fields.
struct DateConverter {
    /// Formats with a pattern of the date-format library ("dd MMM yyyy",
    /// "dd/MM/yy", "d MMM", "h a", "dd MMM yyyy, hh:mm a", "yyyy-MM-dd",
    /// "yyyy-MM-dd HH:mm:ss", "HH:mm:ss dd/MM/yyyy", …).
    [[nodiscard]] static QString format(const QDateTime &dateTime, const QString &pattern);

    /// "dd MMM yyyy"
    [[nodiscard]] static QString estimatedDate(const QDateTime &dateTime);
    /// "dd/MM/yy"
    [[nodiscard]] static QString formatToDayMonthYear(const QDateTime &dateTime);
    /// "d MMM" + " / " + "h a"
    [[nodiscard]] static QString formatDateTimeCustom(const QDateTime &dateTime);
    /// The text read with "yyyy-MM-ddTHH:mm:ss.SSS" as a local date-time; invalid when it does not match.
    [[nodiscard]] static QDateTime isoStringToLocalDate(const QString &text);
    /// isoStringToLocalDate formatted with "dd MMM yyyy".
    [[nodiscard]] static QString isoStringToLocalDateOnly(const QString &text);

    /// Reads ISO 8601 text ("2024-06-30", "2024-06-30T23:30", "2024-06-30 23:30:00.123",
    /// with or without a zone designator). Without a designator the result is a
    /// local time; with "Z" or an offset it is a UTC time. "24:00" is midnight
    /// at the end of the day. A local time the clocks skip is moved forward by
    /// the change (02:30 on the night of summer time is 03:30). None when unreadable.
    [[nodiscard]] static std::optional<QDateTime> parseIso8601(const QString &text);
    /// "yyyy-MM-ddTHH:mm:ss.zzz" without a zone designator for a local time;
    /// with a trailing "Z" for a UTC time.
    [[nodiscard]] static QString toIso8601(const QDateTime &dateTime);
};

} // namespace brimvale
