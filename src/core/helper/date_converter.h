#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brimvale {

/// Date and time texts of the app. `format` patterns use English month names
/// and "AM"/"PM" whatever the system locale, and format the value they are
/// given unchanged: a UTC value shows its UTC fields. The texts shown to the
/// cashier (`show` and the helpers below) are in the counter's local time and
/// follow the counter's language: English keeps its fixed patterns, German,
/// French and Spanish use their own month names, order and 24-hour clock.
struct DateConverter {
    /// The kinds of date and time texts on the pages and on paper.
    enum class Shown {
        Day,        ///< "dd MMM yyyy": 05 Mar 2024
        ShortDay,   ///< "dd/MM/yy": 05/03/24
        DayAndHour, ///< "d MMM / h a": 5 Mar / 2 PM
        DayAndTime, ///< "dd MMM yyyy, hh:mm a": 05 Mar 2024, 02:07 PM
        Clock,      ///< "HH:mm:ss dd/MM/yyyy": 14:07:09 05/03/2024
        WeekdayDay, ///< "dddd, dd MMM yyyy": Tuesday, 05 Mar 2024
        Time,       ///< "hh:mm a": 02:07 PM
    };
    /// `dateTime` as the cashier reads it: in local time, in the language of
    /// the active translation table (English before one is loaded).
    [[nodiscard]] static QString show(const QDateTime &dateTime, Shown kind);
    /// The same in the language `languageCode` ("en", "de", "fr", "es"; any
    /// other is shown in English).
    [[nodiscard]] static QString show(const QDateTime &dateTime, Shown kind, const QString &languageCode);
    /// The language the dates are shown in: that of the active table, else "en".
    [[nodiscard]] static QString shownLanguage();

    /// Formats with a pattern of the date-format library ("dd MMM yyyy",
    /// "dd/MM/yy", "d MMM", "h a", "dd MMM yyyy, hh:mm a", "yyyy-MM-dd",
    /// "yyyy-MM-dd HH:mm:ss", "HH:mm:ss dd/MM/yyyy", …).
    [[nodiscard]] static QString format(const QDateTime &dateTime, const QString &pattern);

    /// show(…, Day)
    [[nodiscard]] static QString estimatedDate(const QDateTime &dateTime);
    /// show(…, ShortDay)
    [[nodiscard]] static QString formatToDayMonthYear(const QDateTime &dateTime);
    /// show(…, DayAndHour)
    [[nodiscard]] static QString formatDateTimeCustom(const QDateTime &dateTime);
    /// The text read with "yyyy-MM-ddTHH:mm:ss.SSS" as a local date-time; invalid when it does not match.
    /// A text with a zone designator is that moment in local time.
    [[nodiscard]] static QDateTime isoStringToLocalDate(const QString &text);
    /// isoStringToLocalDate shown as a Day.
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
