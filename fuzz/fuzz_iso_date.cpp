// DateConverter on arbitrary text: the first line is read as an ISO 8601
// date-time, the rest is a pattern for DateConverter::format. A date-time
// that parses must be valid, local or UTC, write back (toIso8601) to text that
// reads as the same value, agree with Qt's own ISO reader wherever that reads
// the text too, and show the same fields as QLocale::c() in the app's formats.
// Local times are those of a zone with summer time, so the skipped and the
// repeated hour are reached.

#include "fuzz_support.h"
#include "helper/date_converter.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

using namespace brimvale;

namespace {

std::string text(const QString &value) {
    return value.toStdString();
}
std::string shown(const QDateTime &value) {
    // Qt's ISO text has no form for years before 1.
    return value.isValid() ? text(QLocale::c().toString(value, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))) +
                                 (value.timeSpec() == Qt::UTC ? " UTC"
                                  : value.timeSpec() == Qt::OffsetFromUTC
                                      ? " at offset " + std::to_string(value.offsetFromUtc())
                                      : " local")
                           : std::string("invalid");
}

void checkFormats(const QDateTime &at, const QString &pattern) {
    // The app's formats against Qt's formatter with the C locale ("Mar", "PM").
    // The shown forms put a moment read with its zone on the counter's own
    // clock; format() writes the fields it is given.
    const QLocale c = QLocale::c();
    const QDateTime onThisClock = at.timeSpec() == Qt::LocalTime ? at : at.toLocalTime();
    FUZZ_CHECK(DateConverter::estimatedDate(at) == c.toString(onThisClock, QStringLiteral("dd MMM yyyy")),
               shown(at) + " shows as " + text(DateConverter::estimatedDate(at)));
    FUZZ_CHECK(DateConverter::formatToDayMonthYear(at) == c.toString(onThisClock, QStringLiteral("dd/MM/yy")),
               shown(at) + " shows as " + text(DateConverter::formatToDayMonthYear(at)));
    FUZZ_CHECK(DateConverter::formatDateTimeCustom(at) == c.toString(onThisClock, QStringLiteral("d MMM / h AP")),
               shown(at) + " shows as " + text(DateConverter::formatDateTimeCustom(at)));
    const QString clock = DateConverter::format(at, QStringLiteral("dd MMM yyyy, hh:mm a"));
    FUZZ_CHECK(clock == c.toString(at, QStringLiteral("dd MMM yyyy, hh:mm AP")),
               shown(at) + " shows as " + text(clock));
    const QString database = DateConverter::format(at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    FUZZ_CHECK(database == c.toString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
               shown(at) + " shows as " + text(database));

    // Any pattern: a text without pattern letters or quotes comes out as it is.
    const QString custom = DateConverter::format(at, pattern);
    bool plain = true;
    for (const QChar ch : pattern)
        plain = plain && !QStringLiteral("yMdHhmsSa'").contains(ch);
    if (plain)
        FUZZ_CHECK(custom == pattern, text(pattern) + " became " + text(custom));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    if (!std::getenv("TZ"))
        setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString dateText = lineEnd < 0 ? input : input.left(lineEnd);
    const QString pattern = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);

    // The reader meant for the server's "yyyy-MM-ddTHH:mm:ss.SSS" texts.
    const QDateTime head = DateConverter::isoStringToLocalDate(dateText);
    FUZZ_CHECK(!head.isValid() || head.timeSpec() == Qt::LocalTime, shown(head));
    FUZZ_CHECK(DateConverter::isoStringToLocalDateOnly(dateText) ==
                   (head.isValid() ? DateConverter::estimatedDate(head) : QString()),
               text(dateText));

    const auto parsed = DateConverter::parseIso8601(dateText);
    if (!parsed)
        return 0;
    const QDateTime at = *parsed;
    FUZZ_CHECK(at.isValid(), text(dateText) + " reads as an invalid date-time");
    FUZZ_CHECK(at.timeSpec() == Qt::LocalTime || at.timeSpec() == Qt::UTC, shown(at));

    // Written and read again: the same value, the same kind of time.
    const QString written = DateConverter::toIso8601(at);
    const auto again = DateConverter::parseIso8601(written);
    FUZZ_CHECK(again && *again == at && again->timeSpec() == at.timeSpec(),
               text(dateText) + " -> " + shown(at) + " written " + text(written) + " reads " +
                   (again ? shown(*again) : std::string("nothing")));

    // Where both readers take the text they name the same instant; Qt rounds
    // the fraction to milliseconds, the app truncates it.
    const QDateTime qt = QDateTime::fromString(dateText, Qt::ISODate);
    if (qt.isValid())
        FUZZ_CHECK(std::abs(at.msecsTo(qt)) <= 1,
                   text(dateText) + " reads " + shown(at) + ", Qt reads " + shown(qt));
    if (head.isValid() && at.timeSpec() == Qt::LocalTime)
        FUZZ_CHECK(head == at, text(dateText) + " reads " + shown(at) + " and " + shown(head));

    checkFormats(at, pattern);
    return 0;
}
