/*
 * Checks the conversions between date-time values and text: ISO 8601 text is read into a
 * QDateTime, which is then shown in a display pattern or written back as ISO text. Text with a
 * zone is kept as a UTC moment and turned into local time only for display, while text without one
 * counts as local time. The expected values therefore depend on the process's time zone, which is
 * shared state: it is set once before the tests, and the tests that need another zone change it
 * and put it back before they check anything.
 */
#include "helper/date_converter.h"

#include <QTest>
#include <QTimeZone>

using namespace brimvale;

class TstDates final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the other tests.
    void initTestCase() {
        // A counter an hour or two ahead of UTC: a zoned time shown in UTC would read wrong.
        qputenv("TZ", "Europe/Paris");
        // Makes the C library read TZ again, so the new zone takes effect within the running
        // process.
        tzset();
    }

    void patterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("day month year") << "dd MMM yyyy" << "05 Mar 2024";
        QTest::newRow("short date") << "dd/MM/yy" << "05/03/24";
        // With an AM/PM mark in the pattern, hh counts from 1 to 12, so 14:07 becomes 02:07 PM. HH
        // in the rows below stays on the 24-hour clock.
        QTest::newRow("bill time") << "dd MMM yyyy, hh:mm a" << "05 Mar 2024, 02:07 PM";
        QTest::newRow("database day") << "yyyy-MM-dd" << "2024-03-05";
        QTest::newRow("order date") << "yyyy-MM-dd HH:mm:ss" << "2024-03-05 14:07:09";
        QTest::newRow("clock") << "HH:mm:ss dd/MM/yyyy" << "14:07:09 05/03/2024";
        // A single d or h drops the leading zero: 5 Mar, not 05 Mar.
        QTest::newRow("day and hour") << "d MMM" << "5 Mar";
        QTest::newRow("hour") << "h a" << "2 PM";
    }
    void patterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
        QCOMPARE(DateConverter::format(at, pattern), text);
    }

    // The 12-hour clock has no hour 0: half past midnight is 12:30 AM, and five past noon falls in
    // the hour 12 PM.
    void twelveHourClockAtMidnightAndNoon() {
        QCOMPARE(DateConverter::format(QDateTime(QDate(2024, 3, 5), QTime(0, 30)), QStringLiteral("hh:mm a")),
                 QStringLiteral("12:30 AM"));
        QCOMPARE(DateConverter::format(QDateTime(QDate(2024, 3, 5), QTime(12, 5)), QStringLiteral("h a")),
                 QStringLiteral("12 PM"));
    }

    void helpers() {
        const QDateTime at(QDate(2024, 6, 30), QTime(23, 30), Qt::LocalTime);
        QCOMPARE(DateConverter::estimatedDate(at), QStringLiteral("30 Jun 2024"));
        QCOMPARE(DateConverter::formatToDayMonthYear(at), QStringLiteral("30/06/24"));
        // The hour is cut, not rounded: 23:30 shows as 11 PM.
        QCOMPARE(DateConverter::formatDateTimeCustom(at), QStringLiteral("30 Jun / 11 PM"));
    }

    void invalidDateTimeShowsNothing() {
        // A record whose time is not filled yet (a page drawn before its record arrives).
        QCOMPARE(DateConverter::formatDateTimeCustom(QDateTime()), QString());
        QCOMPARE(DateConverter::format(QDateTime(), QStringLiteral("dd MMM yyyy, hh:mm a")), QString());
    }

    void zonedTimeShownOnTheCounterClock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("shortDay");
        QTest::addColumn<QString>("dayAndHour");
        QTest::addColumn<QString>("dayAndTime");
        // Paris is two hours ahead of UTC in summer, so 23:30 becomes 01:30 of the next day, and
        // the month changes too.
        QTest::newRow("Z, next day in Paris") << "2024-06-30T23:30:00Z"
                                              << "01 Jul 2024"
                                              << "01/07/24"
                                              << "1 Jul / 1 AM"
                                              << "01 Jul 2024, 01:30 AM";
        // In winter Paris is only one hour ahead: 14:07 becomes 15:07, or 03:07 PM.
        QTest::newRow("Z, winter afternoon") << "2024-03-05T14:07:00.000000Z"
                                             << "05 Mar 2024"
                                             << "05/03/24"
                                             << "5 Mar / 3 PM"
                                             << "05 Mar 2024, 03:07 PM";
        QTest::newRow("+02:00 in summer, same clock") << "2024-06-30T23:30:00+02:00"
                                                      << "30 Jun 2024"
                                                      << "30/06/24"
                                                      << "30 Jun / 11 PM"
                                                      << "30 Jun 2024, 11:30 PM";
        // 00:30 at +02:00 is 22:30 UTC on the day before, which is 23:30 in Paris in January. The
        // date moves back from the 10th to the 9th.
        QTest::newRow("+02:00 in winter, day before") << "2024-01-10T00:30:00+02:00"
                                                      << "09 Jan 2024"
                                                      << "09/01/24"
                                                      << "9 Jan / 11 PM"
                                                      << "09 Jan 2024, 11:30 PM";
        // Without a zone the text is taken as local time already, so nothing is shifted.
        QTest::newRow("unzoned stays as written") << "2024-06-30T23:30:00"
                                                  << "30 Jun 2024"
                                                  << "30/06/24"
                                                  << "30 Jun / 11 PM"
                                                  << "30 Jun 2024, 11:30 PM";
    }
    void zonedTimeShownOnTheCounterClock() {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, shortDay);
        QFETCH(QString, dayAndHour);
        QFETCH(QString, dayAndTime);
        const auto read = DateConverter::parseIso8601(text);
        QVERIFY(read);
        QCOMPARE(DateConverter::estimatedDate(*read), day);
        QCOMPARE(DateConverter::formatToDayMonthYear(*read), shortDay);
        QCOMPARE(DateConverter::formatDateTimeCustom(*read), dayAndHour);
        QCOMPARE(DateConverter::show(*read, DateConverter::Shown::DayAndTime), dayAndTime);
        // The helper that goes from text to day in one step must agree with reading and showing
        // separately.
        QCOMPARE(DateConverter::isoStringToLocalDateOnly(text), day);
        // The record keeps the moment as read; only the text converts.
        QCOMPARE(DateConverter::toIso8601(*read).endsWith(QLatin1Char('Z')),
                 text.contains(QLatin1Char('Z')) || text.contains(QLatin1Char('+')));
    }

    // English keeps its patterns; German, French and Spanish show their own
    // month and day names, day before month and a 24-hour clock.
    void shownInTheCounterLanguage_data() {
        QTest::addColumn<QString>("language");
        // The enum travels as an int, so it needs no registration as a Qt meta type; the test
        // casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using S = DateConverter::Shown;
        // The expected text goes through fromUtf8 because month names such as März hold letters
        // outside ASCII.
        const auto row = [](const char *name, const char *language, S kind, const char *text) {
            QTest::newRow(name) << QString::fromLatin1(language) << int(kind) << QString::fromUtf8(text);
        };
        row("en day", "en", S::Day, "05 Mar 2024");
        row("en day and time", "en", S::DayAndTime, "05 Mar 2024, 02:07 PM");
        row("en day and hour", "en", S::DayAndHour, "5 Mar / 2 PM");
        row("en clock", "en", S::Clock, "14:07:09 05/03/2024");
        row("en weekday", "en", S::WeekdayDay, "Tuesday, 05 Mar 2024");
        row("en time", "en", S::Time, "02:07 PM");
        row("de day", "de", S::Day, "05. März 2024");
        row("de short day", "de", S::ShortDay, "05.03.24");
        row("de day and time", "de", S::DayAndTime, "05.03.2024, 14:07");
        row("de day and hour", "de", S::DayAndHour, "5. März / 14 Uhr");
        row("de clock", "de", S::Clock, "14:07:09 05.03.2024");
        row("de weekday", "de", S::WeekdayDay, "Dienstag, 5. März 2024");
        row("de time", "de", S::Time, "14:07");
        row("fr day", "fr", S::Day, "05 mars 2024");
        row("fr day and time", "fr", S::DayAndTime, "05/03/2024 14:07");
        row("fr day and hour", "fr", S::DayAndHour, "5 mars / 14h");
        row("fr weekday", "fr", S::WeekdayDay, "mardi 5 mars 2024");
        row("es day", "es", S::Day, "05 mar 2024");
        row("es day and time", "es", S::DayAndTime, "05/03/2024, 14:07");
        row("es day and hour", "es", S::DayAndHour, "5 mar / 14h");
        row("es weekday", "es", S::WeekdayDay, "martes, 5 de marzo de 2024");
        // A language without patterns of its own falls back to the English ones.
        row("unknown language is English", "it", S::DayAndTime, "05 Mar 2024, 02:07 PM");
    }
    void shownInTheCounterLanguage() {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
        QCOMPARE(DateConverter::show(at, DateConverter::Shown(kind), language), text);
    }

    void parseIso8601_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QDateTime>("value"); // the UTC fields for zoned text, local fields otherwise
        // Builds the expected value in local time; the lambda below does the same in UTC. Seconds
        // and milliseconds default to 0.
        const auto local = [](int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
        };
        const auto utc = [](int y, int mo, int d, int h, int mi, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        QTest::newRow("local with millis") << "2025-03-05T19:00:00.000" << true << false << local(2025, 3, 5, 19, 0);
        // A QDateTime holds milliseconds, so .123456 is cut to 123 and the remaining digits are
        // lost.
        QTest::newRow("local micros") << "2024-03-05 14:07:00.123456" << true << false
                                      << local(2024, 3, 5, 14, 7, 0, 123);
        QTest::newRow("date only") << "2024-03-05" << true << false << local(2024, 3, 5, 0, 0);
        QTest::newRow("zulu") << "2024-06-30T23:30:00Z" << true << true << utc(2024, 6, 30, 23, 30);
        // The offset is taken off to reach UTC: 14:07 at +02:00 is 12:07.
        QTest::newRow("offset to utc") << "2024-03-05T14:07:00+02:00" << true << true << utc(2024, 3, 5, 12, 7);
        // A negative offset is added instead: 22:00 plus 3:30 is 01:30 of the next day. The offset
        // may also come without a colon.
        QTest::newRow("negative offset") << "2024-03-05T22:00:00-0330" << true << true << utc(2024, 3, 6, 1, 30);
        QTest::newRow("server micros zulu") << "2024-03-05T14:07:00.000000Z" << true << true << utc(2024, 3, 5, 14, 7);
        QTest::newRow("no date") << "yesterday" << false << false << QDateTime();
        // A day that does not exist is refused; it does not roll over into March.
        QTest::newRow("impossible day") << "2024-02-30T10:00:00" << false << false << QDateTime();
        QTest::newRow("empty") << "" << false << false << QDateTime();
        // 24:00 means the end of the day, so it becomes 00:00 of the next one, here in the next
        // month.
        QTest::newRow("end of the day") << "2024-06-30T24:00" << true << false << local(2024, 7, 1, 0, 0);
        // 24:00 on 5 March is 00:00 on 6 March; with the 3:30 added for the offset, that is 03:30
        // UTC.
        QTest::newRow("end of the day, offset")
            << "2024-03-05T24:00:00-0330" << true << true << utc(2024, 3, 6, 3, 30);
        // Hour 24 is accepted only as the exact end of the day.
        QTest::newRow("hour 24 with minutes") << "2024-06-30T24:30" << false << false << QDateTime();
    }
    void parseIso8601() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, utc);
        QFETCH(QDateTime, value);
        const auto parsed = DateConverter::parseIso8601(text);
        QCOMPARE(parsed.has_value(), valid);
        // Without a value there is nothing to dereference below.
        if (!valid)
            return;
        QCOMPARE(parsed->timeSpec() == Qt::UTC, utc);
        QCOMPARE(parsed->date(), value.date());
        QCOMPARE(parsed->time(), value.time());
    }

    // Local time is written without a suffix and UTC with a Z, which is how the reader later tells
    // the two apart.
    void isoRoundTrip() {
        const QDateTime local(QDate(2025, 3, 5), QTime(19, 0), Qt::LocalTime);
        QCOMPARE(DateConverter::toIso8601(local), QStringLiteral("2025-03-05T19:00:00.000"));
        const QDateTime utc(QDate(2024, 6, 30), QTime(23, 30), Qt::UTC);
        QCOMPARE(DateConverter::toIso8601(utc), QStringLiteral("2024-06-30T23:30:00.000Z"));
        QCOMPARE(*DateConverter::parseIso8601(DateConverter::toIso8601(utc)), utc);
    }

    void writtenTextReadsBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("local") << "2025-03-05T19:00" << "2025-03-05T19:00:00.000";
        // The original offset is not kept: 23:30 at +02:00 is written as 21:30 with a Z.
        QTest::newRow("utc") << "2024-06-30T23:30:00+02:00" << "2024-06-30T21:30:00.000Z";
        QTest::newRow("year before 1") << "-0971-03-05" << "-0971-03-05T00:00:00.000";
        // The plus sign of the input is not written out, so the reader must accept a five-digit
        // year without it too.
        QTest::newRow("five-digit year") << "+12024-03-05T10:00Z" << "12024-03-05T10:00:00.000Z";
    }
    void writtenTextReadsBack() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto parsed = DateConverter::parseIso8601(text);
        QVERIFY(parsed);
        QCOMPARE(DateConverter::toIso8601(*parsed), written);
        const auto again = DateConverter::parseIso8601(written);
        QVERIFY(again);
        QCOMPARE(*again, *parsed);
        // QDateTime's == compares moments, so a local and a UTC value can be equal. The time spec
        // needs its own check.
        QCOMPARE(again->timeSpec(), parsed->timeSpec());
    }

    void localTimeInSummerTimeZone_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wallClock"); // what the local clock shows at that moment
        // On 31 March 2024 the clocks in Berlin go from 02:00 straight to 03:00, so 02:30 never
        // occurs and is read as 03:30.
        QTest::newRow("skipped hour moves forward") << "2024-03-31T02:30:00" << "2024-03-31 03:30";
        // On 27 October 02:30 occurs twice. The wall clock reads the same both times, so this row
        // does not fix which one is meant.
        QTest::newRow("repeated hour") << "2024-10-27T02:30:00" << "2024-10-27 02:30";
        // A zoned time is not affected by the gap: 02:30 UTC is 04:30 in Berlin, already on summer
        // time.
        QTest::newRow("zoned in the skipped hour") << "2024-03-31T02:30:00Z" << "2024-03-31 04:30";
    }
    void localTimeInSummerTimeZone() {
        QFETCH(QString, text);
        QFETCH(QString, wallClock);
        const QByteArray zone = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether TZ
        // was set is remembered separately.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const auto parsed = DateConverter::parseIso8601(text);
        // The text is made while Berlin is still the active zone; after the restore, local time
        // would mean another zone. The checks come last, so a failing one cannot leave the wrong
        // zone behind for later tests.
        const QString shown = parsed ? parsed->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
        QVERIFY(parsed && parsed->isValid());
        QCOMPARE(shown, wallClock);
    }

    void dateOnlyInTheSkippedHour_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        // London skips from 01:00 to 02:00 on this date, so 01:30 does not exist; Auckland skips
        // 02:30 on 29 September. The day itself exists and must still be shown.
        QTest::newRow("London, spring forward") << QByteArray("Europe/London") << "2024-03-31T01:30:00.000"
                                                << "31 Mar 2024";
        QTest::newRow("Auckland, spring forward") << QByteArray("Pacific/Auckland") << "2024-09-29T02:30:00.000"
                                                  << "29 Sep 2024";
        QTest::newRow("London, ordinary hour") << QByteArray("Europe/London") << "2024-03-31T03:30:00.000"
                                               << "31 Mar 2024";
    }
    void dateOnlyInTheSkippedHour() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QString, day);
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        tzset();
        // Both conversions have to run before the old zone is put back.
        const QString shown = DateConverter::isoStringToLocalDateOnly(text);
        const QDateTime read = DateConverter::isoStringToLocalDate(text);
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(shown, day);
        QVERIFY(read.isValid());
    }

    void isoStringToLocalDate() {
        QCOMPARE(DateConverter::isoStringToLocalDateOnly(QStringLiteral("2024-03-05T14:07:00.000000Z")),
                 QStringLiteral("05 Mar 2024"));
        QCOMPARE(DateConverter::isoStringToLocalDate(QStringLiteral("2024-03-05T14:07:00.000")).timeSpec(),
                 Qt::LocalTime);
        // Text in another date format gives an invalid QDateTime, which callers must check for,
        // where parseIso8601 would give an empty optional.
        QVERIFY(!DateConverter::isoStringToLocalDate(QStringLiteral("05/03/2024")).isValid());
        // A decimal comma is read as the full ISO reader reads it.
        QCOMPARE(DateConverter::isoStringToLocalDate(QStringLiteral("2025-03-05T19:00:00,001")),
                 *DateConverter::parseIso8601(QStringLiteral("2025-03-05T19:00:00,001")));
        // The digits after the comma are a fraction of a second: ,001 is 1 millisecond.
        QCOMPARE(DateConverter::isoStringToLocalDate(QStringLiteral("2025-03-05T19:00:00,001")).time().msec(), 1);
        // Text that cannot be read shows as nothing, not as the input itself.
        QCOMPARE(DateConverter::isoStringToLocalDateOnly(QStringLiteral("nonsense")), QString());
    }
};

QTEST_GUILESS_MAIN(TstDates)
#include "tst_dates.moc"
