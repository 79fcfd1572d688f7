#include "date_converter.h"

#include "localization/app_localization.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>

namespace brimvale {

namespace {

constexpr std::array<const char *, 12> kShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char *, 12> kLongMonths{"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};

QString padded(int value, qsizetype width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

/// One run of a pattern letter, formatted the way the date-format library does.
QString field(QChar letter, qsizetype count, const QDate &date, const QTime &time) {
    switch (letter.unicode()) {
    case 'y':
        if (count == 2)
            return padded(date.year() % 100, 2);
        // A year before 1 keeps its sign ahead of the zeros ("-0971"), as ISO 8601 writes it.
        return date.year() < 0 ? QLatin1Char('-') + padded(-date.year(), count) : padded(date.year(), count);
    case 'M':
        if (count >= 4)
            return QString::fromLatin1(kLongMonths[size_t(date.month() - 1)]);
        if (count == 3)
            return QString::fromLatin1(kShortMonths[size_t(date.month() - 1)]);
        return padded(date.month(), count);
    case 'd':
        return padded(date.day(), count);
    case 'H':
        return padded(time.hour(), count);
    case 'h': {
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        return padded(hour12, count);
    }
    case 'm':
        return padded(time.minute(), count);
    case 's':
        return padded(time.second(), count);
    case 'S':
        return padded(time.msec(), 3).left(count);
    case 'a':
        return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    default:
        return QString(count, letter);
    }
}

bool isPatternLetter(QChar c) { return QStringLiteral("yMdHhmsSa").contains(c); }

} // namespace

QString DateConverter::format(const QDateTime &dateTime, const QString &pattern) {
    // An invalid date-time (a record not filled yet) has no fields to show.
    if (!dateTime.isValid())
        return {};
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) { // quoted literal; '' is a quote
            const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
            if (end == i + 1) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (!isPatternLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern.at(i + count) == c)
            ++count;
        out += field(c, count, date, time);
        i += count;
    }
    return out;
}

namespace {

/// The patterns of one language, in QLocale's pattern letters, one per kind.
struct LanguagePatterns {
    QLocale::Language language;
    const char *day;
    const char *shortDay;
    const char *dayAndHour;
    const char *dayAndTime;
    const char *clock;
    const char *time;
};

// Day before month, 24-hour clock, the language's month names; the weekday
// form is the language's own long date.
constexpr std::array<std::pair<const char *, LanguagePatterns>, 3> kLanguagePatterns{{
    {"de",
     {QLocale::German, "dd. MMM yyyy", "dd.MM.yy", "d. MMM / H 'Uhr'", "dd.MM.yyyy, HH:mm",
      "HH:mm:ss dd.MM.yyyy", "HH:mm"}},
    {"fr",
     {QLocale::French, "dd MMM yyyy", "dd/MM/yy", "d MMM / H'h'", "dd/MM/yyyy HH:mm", "HH:mm:ss dd/MM/yyyy",
      "HH:mm"}},
    {"es",
     {QLocale::Spanish, "dd MMM yyyy", "dd/MM/yy", "d MMM / H'h'", "dd/MM/yyyy, HH:mm", "HH:mm:ss dd/MM/yyyy",
      "HH:mm"}},
}};

QString englishText(const QDateTime &at, DateConverter::Shown kind) {
    using Shown = DateConverter::Shown;
    switch (kind) {
    case Shown::Day:
        return DateConverter::format(at, QStringLiteral("dd MMM yyyy"));
    case Shown::ShortDay:
        return DateConverter::format(at, QStringLiteral("dd/MM/yy"));
    case Shown::DayAndHour:
        return DateConverter::format(at, QStringLiteral("d MMM")) + QStringLiteral(" / ") +
               DateConverter::format(at, QStringLiteral("h a"));
    case Shown::DayAndTime:
        return DateConverter::format(at, QStringLiteral("dd MMM yyyy, hh:mm a"));
    case Shown::Clock:
        return DateConverter::format(at, QStringLiteral("HH:mm:ss dd/MM/yyyy"));
    case Shown::WeekdayDay:
        return QLocale(QLocale::English).toString(at.date(), QStringLiteral("dddd, dd MMM yyyy"));
    case Shown::Time:
        return DateConverter::format(at, QStringLiteral("hh:mm a"));
    }
    return {};
}

} // namespace

QString DateConverter::shownLanguage() {
    const AppLocalization *active = AppLocalization::of();
    return active ? active->locale().languageCode : QStringLiteral("en");
}

QString DateConverter::show(const QDateTime &dateTime, Shown kind) {
    return show(dateTime, kind, shownLanguage());
}

QString DateConverter::show(const QDateTime &dateTime, Shown kind, const QString &languageCode) {
    if (!dateTime.isValid())
        return {};
    // A time read with its zone is shown as the counter's clock showed it then.
    const QDateTime at = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    for (const auto &[code, patterns] : kLanguagePatterns) {
        if (languageCode != QLatin1String(code))
            continue;
        const QLocale locale(patterns.language);
        const auto text = [&](const char *pattern) {
            return locale.toString(at, QString::fromLatin1(pattern));
        };
        switch (kind) {
        case Shown::Day:
            return text(patterns.day);
        case Shown::ShortDay:
            return text(patterns.shortDay);
        case Shown::DayAndHour:
            return text(patterns.dayAndHour);
        case Shown::DayAndTime:
            return text(patterns.dayAndTime);
        case Shown::Clock:
            return text(patterns.clock);
        case Shown::WeekdayDay:
            return locale.toString(at.date(), QLocale::LongFormat);
        case Shown::Time:
            return text(patterns.time);
        }
    }
    return englishText(at, kind);
}

QString DateConverter::estimatedDate(const QDateTime &dateTime) {
    return show(dateTime, Shown::Day);
}

QString DateConverter::formatToDayMonthYear(const QDateTime &dateTime) {
    return show(dateTime, Shown::ShortDay);
}

QString DateConverter::formatDateTimeCustom(const QDateTime &dateTime) {
    return show(dateTime, Shown::DayAndHour);
}

namespace {

/// The local date-time a wall clock shows as `date` `time`. A time the clocks
/// skip (they go forward past it) is read as the moment it names in the offset
/// before the change, as a clock that was not put forward would show it: 02:30
/// becomes 03:30, on the same day.
QDateTime localWallClock(const QDate &date, const QTime &time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    const QDateTime wall(date, time, Qt::UTC);
    const int offsetBefore = wall.addDays(-1).toLocalTime().offsetFromUtc();
    return wall.addSecs(-offsetBefore).toLocalTime();
}

} // namespace

QDateTime DateConverter::isoStringToLocalDate(const QString &text) {
    // The leading "yyyy-MM-ddTHH:mm:ss" with its fraction (after a point or,
    // as ISO 8601 also allows, a comma), read as local time.
    static const QRegularExpression head(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:[.,](\d{1,9}))?)"));
    const auto m = head.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // A text with its zone ("Z" or an offset) names a moment: the counter's
    // clock shows it in its own zone.
    if (const auto zoned = parseIso8601(text); zoned && zoned->timeSpec() == Qt::UTC)
        return zoned->toLocalTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return {};
    return localWallClock(date, time);
}

QString DateConverter::isoStringToLocalDateOnly(const QString &text) {
    const QDateTime dateTime = isoStringToLocalDate(text);
    return dateTime.isValid() ? estimatedDate(dateTime) : QString();
}

std::optional<QDateTime> DateConverter::parseIso8601(const QString &text) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d{2})-?(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d{1,9}))?)?)?)?)"
        R"(\s*(?:(Z|z)|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7);
    const int msec = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const int hour = m.captured(4).toInt();
    const QTime time(hour == 24 ? 0 : hour, m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // 24:00 is the end of the day, the midnight that starts the next one; any
    // other time with hour 24 does not exist.
    if (hour == 24) {
        if (time != QTime(0, 0))
            return std::nullopt;
        date = date.addDays(1);
    }
    const bool utc = !m.captured(8).isEmpty();
    const bool offset = !m.captured(9).isEmpty();
    if (!utc && !offset) {
        const QDateTime local = localWallClock(date, time);
        return local.isValid() ? std::optional(local) : std::nullopt;
    }
    int offsetSeconds = 0;
    if (offset) {
        offsetSeconds = (m.captured(10).toInt() * 60 + m.captured(11).toInt()) * 60;
        if (m.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString DateConverter::toIso8601(const QDateTime &dateTime) {
    const QString text = format(dateTime, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS"));
    return dateTime.timeSpec() == Qt::UTC ? text + QLatin1Char('Z') : text;
}

} // namespace brimvale
