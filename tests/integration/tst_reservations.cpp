// Reservations against a real back-end: the body of a new booking, the
// list and its day filter, cancelling, and replies that cannot be read.

#include "platform/online_status.h"
#include "../support/backend_process.h"
#include "../support/counter_client.h"

#include "reservation_form.h"
#include "reservation_list.h"

#include "helper/date_converter.h"
#include "localization/app_localization.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <ctime>

using namespace brimvale;
using namespace brimvale::test;

namespace {

// These paths are handed to addFault to choose which request gets a faked reply, and kAdd also to
// requestCount. They must match what the client really requests, or a fault meant for one test
// would not meet its request.
const std::string kAll = "/api/v1/pos-system/customer/restaurant_table/get-all-reservations";
const std::string kAdd = "/api/v1/pos-system/customer/restaurant_table/add-reservation";
// Unlike the two paths above, this one has no "pos-system" segment.
const std::string kCancel = "/api/v1/customer/restaurant_table/cancel-reservation";

// Fills just the fields the callers need. id and status stay unset, which newBookingBodyAndList
// relies on when it expects both to be null in the JSON body.
ReservationModel booking(const QString &name, const QDateTime &when, qint64 guests) {
    ReservationModel reservation;
    reservation.customerName = name;
    reservation.customerContactPhone = QStringLiteral("+447700900123");
    reservation.reservationTime = when;
    reservation.guestCount = guests;
    return reservation;
}

} // namespace

// Runs the client's reservation code against one back-end process that serves the whole run. Each
// test that needs the network builds its own signed-in client, may plant a fault for one path, and
// then either blocks on the provider's call or polls until a controller's request has ended. The
// checks, the hour picker and the status texts are tested as plain values without a client.
// Bookings and cancellations change the shared back-end, so a test looks up its rows by status or
// position instead of assuming fixed ids.
class TstReservations : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    // Fetched once in initTestCase and given to every client by signedIn. A sign-out wipes the
    // client's own stored token but not this copy, so the next test can sign in again.
    QString m_token;
    /// The day the back-end seeded its reservations around: the list's
    /// "today" for the whole run, also when the run crosses midnight.
    QDate m_seedDay;

    // Skips the login request by putting the token in both places the client uses: the
    // preferences, where a sign-out must remove it, and the API header, which goes out with
    // requests. The client is built on files, so callers declare files first and it is destroyed
    // last.
    std::unique_ptr<CounterClient> signedIn(CounterFiles &files) {
        auto client = std::make_unique<CounterClient>(files, m_backend.baseUrl().toString());
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        return client;
    }

private slots:
    // Runs once before the tests. If a check in here fails, Qt Test runs none of the test
    // functions, so a back-end that does not start gives one clear error instead of a failure in
    // each test.
    void initTestCase() {
        // A zone ahead of UTC, so the day filter's conversion to local time shows.
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it has already read, so it has to be told to read TZ again
        // after the change.
        tzset();
        // Sends QStandardPaths to separate test folders, so the run does not touch the files of
        // the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
        AppLocalization::setAssetFolder(QStringLiteral(":/assets/language"));
        auto localization =
            std::make_shared<AppLocalization>(AppLocalization::Locale{QStringLiteral("en"), QStringLiteral("US")});
        // The load is asynchronous. Later tests compare English texts such as "Reservation saved",
        // so the language must be in place before any of them runs.
        blockOn(localization->load());
        AppLocalization::install(localization);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        // Taken right after the start, so that it names the same day the back-end used for its
        // seed.
        m_seedDay = QDate::currentDate();
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // Runs after every test function and every data row, also after a failed one. Some faults are
    // planted without "times", and a failed row may leave its fault unused; either could otherwise
    // spoil the reply of a later test.
    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void newBookingBodyAndList() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;

        // No zone is given, so this is local time. The body must carry the same wall-clock time
        // with milliseconds and without an offset.
        const QDateTime when(QDate(2025, 3, 5), QTime(19, 0));
        ReservationModel reservation = booking(QStringLiteral("Ann Lee"), when, 3);
        const auto body = reservation.toJson();
        QCOMPARE(QString::fromStdString(body.at("reservation_time").get<std::string>()),
                 QStringLiteral("2025-03-05T19:00:00.000"));
        // The keys are present with null values, not left out: the back-end assigns the id and the
        // first status.
        QVERIFY(body.at("status").is_null());
        QVERIFY(body.at("id").is_null());
        QVERIFY(body.at("pos_user").get<bool>());
        QCOMPARE(body.at("guest_count").get<qint64>(), 3);

        QSignalSpy changed(&reservations, &ReservationProvider::changed);
        // By the time blockOn returns, the loading flag is down again. The slot therefore records
        // whether it was up during any change signal, and once true the value stays true.
        bool sawLoading = false;
        connect(&reservations, &ReservationProvider::changed, this,
                [&] { sawLoading = sawLoading || reservations.isLoading(); });
        const ResponseModel added = blockOn(reservations.addNewReservation(client->context(), reservation));
        QVERIFY(added.isSuccess);
        QVERIFY(sawLoading);
        QVERIFY(!reservations.isLoading());

        // Adding a booking does not load the list. It stays without a value, which is different
        // from an empty list, until getAllReservations succeeds.
        QVERIFY(!reservations.reservationList().has_value());
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        QVERIFY(!reservations.isListLoading());
        const auto &list = *reservations.reservationList();
        // More than one entry means that the seeded reservations came along with the new one.
        // Taking the last entry as the new one relies on the back-end listing it at the end.
        QVERIFY(list.size() > 1);
        const ReservationModel &mine = list.back();
        QCOMPARE(mine.customerName, QStringLiteral("Ann Lee"));
        QCOMPARE(mine.reservationTime, when); // stored and read back as the same local time
        QCOMPARE(mine.guestCount, 3);
        // The body sent null, so "pending" is the status given by the back-end.
        QCOMPARE(mine.status, std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(mine.posUser);
    }

    void dayFilterUsesLocalDays() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;
        // 23:30 UTC on 30 June is 01:30 on 1 July in Berlin.
        const QDateTime lateUtc(QDate(2024, 6, 30), QTime(23, 30), Qt::UTC);
        // Replaces the body of the next list reply with two entries written by hand. The first has
        // a time in UTC and lacks two optional fields; the second has a time without a zone, which
        // counts as local, and sends those fields as null. The array is dumped to text because the
        // fault takes the body as a string.
        QVERIFY(m_backend.addFault(
            {{"path", kAll},
             {"kind", "body"},
             {"times", 1},
             {"message",
              nlohmann::ordered_json::array(
                  {{{"id", 1}, {"customer_name", "Zed"}, {"customer_contact_phone", "+4412"},
                    {"reservation_time", "2024-06-30T23:30:00Z"}, {"guest_count", 2}, {"status", "pending"}},
                   {{"id", 2}, {"customer_name", "Amy"}, {"customer_contact_phone", "+4413"},
                    {"reservation_time", "2024-06-30T12:00:00.000"}, {"guest_count", 4}, {"status", "confirmed"},
                    {"special_requests", nullptr}, {"pos_user", nullptr}}})
                  .dump()}}));
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        const auto &list = *reservations.reservationList();
        QCOMPARE(list.size(), size_t(2));
        // Absent or null "special_requests" and "pos_user" read as "" and true.
        QCOMPARE(list[0].specialRequests, QString());
        QVERIFY(list[0].posUser);
        QVERIFY(list[1].posUser);
        // QDateTime compares moments, not zones, so the parsed value equals the UTC one whichever
        // zone it is kept in.
        QCOMPARE(list[0].reservationTime, lateUtc);
        // The card shows the day it is listed under, on the counter's clock.
        QCOMPARE(DateConverter::formatDateTimeCustom(list[0].reservationTime),
                 QStringLiteral("1 Jul / 1 AM"));

        // With local days, 1 July holds only id 1 (23:30 UTC plus two hours is 01:30) and 30 June
        // only id 2. If the filter used UTC days, 1 July would be empty and 30 June would hold
        // both.
        reservations.setSelectFilterDate(QDate(2024, 7, 1));
        QVERIFY(reservations.filteredReservationList().empty()); // not refiltered by setting the day alone
        reservations.getFilterDateReservation();
        QCOMPARE(reservations.filteredReservationList().size(), size_t(1));
        QCOMPARE(reservations.filteredReservationList()[0].id, std::optional<qint64>(1));
        reservations.setSelectFilterDate(QDate(2024, 6, 30));
        reservations.getFilterDateReservation();
        QCOMPARE(reservations.filteredReservationList().size(), size_t(1));
        QCOMPARE(reservations.filteredReservationList()[0].id, std::optional<qint64>(2));
        // Clearing the day also empties the filtered list at once, with no further call; it does
        // not fill it with the whole list.
        reservations.clearSelectFilterDate();
        QVERIFY(!reservations.selectedFilterDate());
        QVERIFY(reservations.filteredReservationList().empty());
    }

    void unreadableOrFailedReloadKeepsTheList_data() {
        // "kind" and "body" describe the fault, and "message" is the start of the error text the
        // cashier must see.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // The first entry is complete and only the second lacks its count. One bad entry must
        // reject the whole reply, so the list is never replaced by just the readable part.
        QTest::newRow("missing guest count")
            << "body"
            << "[{\"id\":1,\"customer_name\":\"A\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\",\"guest_count\":2},"
               "{\"id\":2,\"customer_name\":\"B\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\"}]"
            << "The reservations could not be read: ReservationModel: \"guest_count\"";
        // A number sent as text is refused, not converted.
        QTest::newRow("guest count as text")
            << "body"
            << "[{\"id\":1,\"customer_name\":\"A\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\",\"guest_count\":\"2\"}]"
            << "The reservations could not be read: ReservationModel: \"guest_count\"";
        // The reply is valid JSON but an object where an array is expected, so the error names the
        // list and not a field.
        QTest::newRow("not a list") << "body" << "{\"data\":[]}" << "The reservations could not be read: reservations";
        QTest::newRow("server error") << "status" << "" << "Internal Server Error";
    }
    void unreadableOrFailedReloadKeepsTheList() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QString, message);
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        // A copy, not a reference: the comparison after the failed reload would otherwise set the
        // list against itself and pass whatever happened.
        const auto before = *reservations.reservationList();
        QVERIFY(!before.empty());

        // "times" is 1, so the first load above is real and only the reload meets the fault.
        QVERIFY(m_backend.addFault({{"path", kAll}, {"kind", kind.toStdString()}, {"times", 1},
                                    {"message", body.toStdString()}}));
        const ResponseModel result = blockOn(reservations.getAllReservations(client->context()));
        QVERIFY(!result.isSuccess);
        QVERIFY(!reservations.isListLoading());
        QVERIFY(*reservations.reservationList() == before);
        // Only the start is compared, because more detail may follow the field's name.
        QVERIFY2(client->messenger.lastMessage().startsWith(message), qPrintable(client->messenger.lastMessage()));
        QVERIFY(client->messenger.lastIsError());
    }

    void cancelPendingOnly() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        const auto &list = *reservations.reservationList();
        // status is optional, and an unset one compares unequal to any text, so entries without a
        // status are passed over.
        const auto pending = std::find_if(list.begin(), list.end(),
                                          [](const auto &r) { return r.status == QLatin1String("pending"); });
        const auto confirmed = std::find_if(list.begin(), list.end(),
                                            [](const auto &r) { return r.status == QLatin1String("confirmed"); });
        QVERIFY(pending != list.end() && confirmed != list.end());
        // The ids are copied out because the iterators point into the provider's list, which the
        // reload further down may replace.
        const qint64 pendingId = *pending->id;
        const qint64 confirmedId = *confirmed->id;

        bool sawLoading = false;
        connect(&reservations, &ReservationProvider::changed, this,
                [&] { sawLoading = sawLoading || reservations.isCancelLoading(); });
        QVERIFY(blockOn(reservations.cancelReservation(client->context(), pendingId)).isSuccess);
        QVERIFY(sawLoading);
        QVERIFY(!reservations.isCancelLoading());

        // The same call with a confirmed reservation must fail and tell the cashier why.
        const ResponseModel refused = blockOn(reservations.cancelReservation(client->context(), confirmedId));
        QVERIFY(!refused.isSuccess);
        QVERIFY(client->messenger.lastMessage().startsWith(QStringLiteral("Only a pending reservation")));

        // Loading again proves that the back-end stored the change. A cancelled reservation stays
        // in the list with a new status; it is not removed.
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        const auto &reloaded = *reservations.reservationList();
        const auto again = std::find_if(reloaded.begin(), reloaded.end(),
                                        [pendingId](const auto &r) { return r.id == pendingId; });
        QVERIFY(again != reloaded.end());
        QCOMPARE(again->status, std::optional<QString>(QStringLiteral("cancelled")));
    }

    // A rejected sign-in ends as "Logout" does, wherever it was met: every
    // page, sheet and dialog closes and the login page stands alone.
    void rejectedSessionSignsOut_data() {
        // The two rows reach the rejection by different ways: a provider call with only pages
        // open, and a controller's call with a sheet and a dialog on top.
        QTest::addColumn<bool>("fromDialog");
        QTest::newRow("new reservation, from the page") << false;
        QTest::newRow("cancellation, from its question over the sheet") << true;
    }
    void rejectedSessionSignsOut() {
        QFETCH(bool, fromDialog);
        CounterFiles files;
        auto client = signedIn(files);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.push(QStringLiteral("AllReservationScreen"));
        // Created after setHome, so the single signal expected at the end can only be the one for
        // the login page. Two would mean that the sign-out ran twice.
        QSignalSpy homes(&client->navigator, &Navigator::homeSet);
        if (!fromDialog) {
            QVERIFY(m_backend.addFault({{"path", kAdd}, {"kind", "unauthenticated"}}));
            const ResponseModel result = blockOn(client->reservations.addNewReservation(
                client->context(), booking(QStringLiteral("Ann"), QDateTime::currentDateTime().addDays(1), 2)));
            QVERIFY(!result.isSuccess);
            QVERIFY(!client->reservations.isLoading());
        } else {
            // The lambda gives the controllers their "today", here the seed day instead of the
            // clock. The splash is passed as well, which the list tests further down leave out.
            const ReservationLinks links{&client->reservations, &client->navigator, &client->messenger, nullptr,
                                         nullptr, [this] { return m_seedDay; }, &client->splash};
            QVERIFY(blockOn(client->reservations.getAllReservations(client->context())).isSuccess);
            const auto &list = *client->reservations.reservationList();
            const auto pending = std::find_if(list.begin(), list.end(), [](const ReservationModel &r) {
                return r.status == std::optional<QString>(QStringLiteral("pending"));
            });
            QVERIFY(pending != list.end());
            // Puts the sheet and then the dialog on the route stack by hand, so that the rejection
            // arrives with both still open.
            client->navigator.showBottomSheet(QStringLiteral("ReservationDetailsBottomSheet"));
            client->navigator.showDialog(QStringLiteral("CancelReservationConfirmationDialog"));
            ReservationController question(links);
            question.setReservation(QVariant::fromValue(*pending));
            QVERIFY(question.isPending());
            QVERIFY(m_backend.addFault({{"path", kCancel}, {"kind", "unauthenticated"}}));
            // Returns nothing to wait on, unlike the provider's call in the other branch, so the
            // test polls the loading flag and then the routes.
            question.confirmCancel();
            QTRY_VERIFY(!client->reservations.isCancelLoading());
        }
        // The end comes once the wipe (the secret store's too) is done.
        QTRY_COMPARE(client->navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        // Besides the routes, the stored token must be gone, or the client would still count as
        // signed in.
        QVERIFY(!client->prefs->containsKey("token"));
        QCOMPARE(homes.size(), 1);
    }

    void checksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("guests");
        // The sentinels stand for entries the cashier has not made; checksInOrder leaves the day
        // or hour unset for them.
        QTest::addColumn<int>("dayOffset"); // from today; 99: no day
        QTest::addColumn<int>("hour");      // -1: no hour
        QTest::addColumn<QString>("problem");
        // "now" is 14:20 on 10 May 2025.
        QTest::newRow("no name") << "" << "7700900123" << "2" << 1 << 19 << "name_required";
        // A single space is accepted as a name, so the check moves on and reports the phone.
        QTest::newRow("blank name passes the name check") << " " << "" << "2" << 1 << 19 << "phone_required";
        QTest::newRow("no phone") << "Ann" << "" << "2" << 1 << 19 << "phone_required";
        // This row and the next three mark the limits for the phone: 10 and 15 digits pass, 9 and
        // 16 are refused.
        QTest::newRow("phone of 9") << "Ann" << "770090012" << "2" << 1 << 19 << "enter_valid_phone_no";
        QTest::newRow("phone of 10") << "Ann" << "7700900123" << "2" << 1 << 19 << "";
        QTest::newRow("phone of 15") << "Ann" << "770090012345678" << "2" << 1 << 19 << "";
        QTest::newRow("phone of 16") << "Ann" << "7700900123456789" << "2" << 1 << 19 << "enter_valid_phone_no";
        QTest::newRow("no guests") << "Ann" << "7700900123" << "" << 1 << 19 << "capacity_field_required";
        // "00" gets the message for zero, not the one for a missing number, so the text is judged
        // by its value.
        QTest::newRow("00 guests") << "Ann" << "7700900123" << "00" << 1 << 19 << "capacity_should_more_than_zero";
        QTest::newRow("1 guest") << "Ann" << "7700900123" << "1" << 1 << 19 << "";
        QTest::newRow("2.5 guests") << "Ann" << "7700900123" << "2.5" << 1 << 19 << ReservationChecks::kGuestsNotWhole;
        QTest::newRow("letters") << "Ann" << "7700900123" << "two" << 1 << 19 << ReservationChecks::kGuestsNotWhole;
        QTest::newRow("no day") << "Ann" << "7700900123" << "2" << 99 << 19 << ReservationChecks::kNoDay;
        // 19:00 is later than 14:20, yet yesterday is refused for its day: a later hour does not
        // rescue a past date.
        QTest::newRow("yesterday") << "Ann" << "7700900123" << "2" << -1 << 19 << "selected_date_should_not_be_in_past";
        QTest::newRow("no hour") << "Ann" << "7700900123" << "2" << 0 << -1 << "selected_reservation_time_required";
        QTest::newRow("today, past hour") << "Ann" << "7700900123" << "2" << 0 << 13 << "selected_time_should_not_be_in_past";
        // 14:00 lies before 14:20, so the running hour counts as past and the first hour open
        // today is 15.
        QTest::newRow("today, this hour already begun") << "Ann" << "7700900123" << "2" << 0 << 14 << "selected_time_should_not_be_in_past";
        QTest::newRow("today, later hour") << "Ann" << "7700900123" << "2" << 0 << 15 << "";
        // The hour is held against the clock only when the day is today; 13:00 tomorrow is fine.
        QTest::newRow("tomorrow, same past hour") << "Ann" << "7700900123" << "2" << 1 << 13 << "";
    }
    void checksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, guests);
        QFETCH(int, dayOffset);
        QFETCH(int, hour);
        QFETCH(QString, problem);
        // The current time is passed in, so the rows give the same result on any day and at any
        // hour.
        const QDateTime now(QDate(2025, 5, 10), QTime(14, 20));
        ReservationChecks::Entries entries{name, phone, guests, std::nullopt, std::nullopt};
        if (dayOffset != 99)
            entries.day = now.date().addDays(dayOffset);
        if (hour >= 0)
            entries.hour = QTime(hour, 0);
        QCOMPARE(ReservationChecks::firstProblem(entries, now), problem);
    }

    void hourPicker() {
        // The wheel starts with 12, so index 0 means 12 and each index from 1 to 11 is its own
        // hour. The wheel indexes in these tests rest on that order.
        QCOMPARE(HourPicker::openingHoursList().join(QLatin1Char(' ')),
                 QStringLiteral("12:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00 8:00 9:00 10:00 11:00"));
        HourPicker picker;
        // Half past midnight shows as 12 AM: index 0 on the wheel, yet hour 0 of the day. The
        // minutes are dropped.
        picker.openAt(QTime(0, 30));
        QCOMPARE(picker.selectedHour(), 12);
        QVERIFY(picker.isAM());
        QCOMPARE(picker.initialIndex(), 0);
        QCOMPARE(picker.hourOfDay(), 0);

        picker.openAt(QTime(13, 10));
        QCOMPARE(picker.selectedHour(), 1);
        QVERIFY(!picker.isAM());
        QCOMPARE(picker.initialIndex(), 1);
        // The chip keeps the hour shown and moves only the half of the day: 1 PM becomes 1, and
        // further down 11 AM becomes 11 + 12 = 23.
        picker.setAM(true);
        QCOMPARE(picker.hourOfDay(), 1);
        picker.wheelStopped(11);
        QCOMPARE(picker.hourOfDay(), 11);
        picker.setAM(false);
        QCOMPARE(picker.hourOfDay(), 23);
    }

    // Turning the wheel changes the hour only; AM or PM changes when the
    // cashier taps a chip.
    void hourPickerWheelKeepsTheHalfOfTheDay_data() {
        QTest::addColumn<int>("openedAt");
        QTest::addColumn<int>("wheelIndex");
        QTest::addColumn<int>("chip"); // -1 none, 0 PM, 1 AM
        QTest::addColumn<int>("hourOfDay");
        // Opened at 16, which is 4 PM. Index 7 gives 7, still PM, so 7 + 12 = 19.
        QTest::newRow("4 pm turned to 7") << 16 << 7 << -1 << 19;
        QTest::newRow("1 pm turned to 3") << 13 << 3 << -1 << 15;
        QTest::newRow("1 pm turned to 3, AM tapped") << 13 << 3 << 1 << 3;
        // Passing 12 on the wheel does not flip the half of the day, so 1 stays PM and gives 13,
        // not 1.
        QTest::newRow("11 pm turned past 12 to 1") << 23 << 1 << -1 << 13;
        // 12 is the special case in both halves: 12 AM is hour 0, and in the next row 12 PM is
        // hour 12, not 24.
        QTest::newRow("9 am turned to 12") << 9 << 0 << -1 << 0;
        QTest::newRow("9 am turned to 12, PM tapped") << 9 << 0 << 0 << 12;
        // Noon opens as PM, so 11 means 23; midnight in the next row opens as AM, so 6 stays 6.
        QTest::newRow("noon turned to 11") << 12 << 11 << -1 << 23;
        QTest::newRow("midnight turned to 6") << 0 << 6 << -1 << 6;
    }
    void hourPickerWheelKeepsTheHalfOfTheDay() {
        QFETCH(int, openedAt);
        QFETCH(int, wheelIndex);
        QFETCH(int, chip);
        QFETCH(int, hourOfDay);
        HourPicker picker;
        picker.openAtHour(openedAt);
        // Remembered before the wheel turns, so that the comparison below shows the wheel alone
        // left AM or PM as it was.
        const bool am = picker.isAM();
        picker.wheelStopped(wheelIndex);
        QCOMPARE(picker.isAM(), am);
        if (chip >= 0)
            picker.setAM(chip == 1);
        QCOMPARE(picker.hourOfDay(), hourOfDay);
    }

    void formBooksAndClears() {
        CounterFiles files;
        auto client = signedIn(files);
        FakeConnectivity connectivity({ConnectionKind::Wifi});
        OnlineStatus status(connectivity);
        const QDateTime now(QDate(2025, 3, 5), QTime(10, 0));
        // The form gets a fixed clock of 10:00 on 5 March 2025. Its date range follows from that:
        // from the same day to the same day five months later. It also keeps 19:00 on that day in
        // the future.
        ReservationFormController form(
            {&status, &client->reservations, &client->messenger, &client->navigator, &client->splash},
            [now] { return now; });
        QCOMPARE(form.dialCode(), QStringLiteral("+44"));
        QCOMPARE(form.firstDate(), QDate(2025, 3, 5));
        QCOMPARE(form.lastDate(), QDate(2025, 8, 5));
        // The chosen hour is held by the provider and outlives a form, so one is planted here to
        // show that start() removes it.
        client->reservations.setReservationTime(QTime(9, 0));
        form.start();
        QVERIFY(!form.hasHour()); // every opening clears the hour
        QTRY_VERIFY(form.online());

        // A failed check: its message, nothing sent.
        m_backend.clearState();
        // save() returns false when a check stops it. Here the day is missing, and the request
        // count of 1 further down confirms that this attempt sent nothing.
        QVERIFY(!form.save(QStringLiteral("Ann"), QStringLiteral("7700900123"), QStringLiteral("3"), {}));
        QCOMPARE(client->messenger.lastMessage(), QStringLiteral("Please choose the reservation day."));
        QVERIFY(client->messenger.lastIsError());

        form.chooseDay(QDate(2025, 3, 5));
        form.chooseHour(19);
        QCOMPARE(form.dayText(), QStringLiteral("05 Mar 2025"));
        QCOMPARE(form.hourText(), QStringLiteral("7:00 PM"));
        form.setDialCode(QStringLiteral("+1"));
        // The phone is trimmed and put straight after the dial code, " 7700900123 " with "+1"
        // giving "+17700900123". The chosen day and hour are joined into one local time.
        const ReservationModel body =
            form.buildReservation(QStringLiteral("Ann"), QStringLiteral(" 7700900123 "), 3, QString());
        QCOMPARE(body.customerContactPhone, QStringLiteral("+17700900123"));
        QCOMPARE(QString::fromStdString(body.toJson().at("reservation_time").get<std::string>()),
                 QStringLiteral("2025-03-05T19:00:00.000"));

        QSignalSpy cleared(&form, &ReservationFormController::fieldsCleared);
        // true means only that the checks passed and the booking is on its way. Success is told
        // later by fieldsCleared.
        QVERIFY(form.save(QStringLiteral("Ann"), QStringLiteral(" 7700900123 "), QStringLiteral("3"),
                          QStringLiteral("Window table")));
        QTRY_COMPARE(cleared.size(), 1);
        QCOMPARE(client->messenger.lastMessage(), QStringLiteral("Reservation saved"));
        QVERIFY(!client->messenger.lastIsError());
        QVERIFY(!form.hasDay());
        QVERIFY(!form.hasHour());
        // The dial code survives the clearing, while day and hour are dropped.
        QCOMPARE(form.dialCode(), QStringLiteral("+1"));
        QCOMPARE(client->reservations.capacity(), std::optional<qint64>(3));
        QCOMPARE(m_backend.requestCount(QString::fromStdString(kAdd)), qint64(1));

        QVERIFY(blockOn(client->reservations.getAllReservations(client->context())).isSuccess);
        const ReservationModel &saved = client->reservations.reservationList()->back();
        QCOMPARE(saved.customerContactPhone, QStringLiteral("+17700900123"));
        QCOMPARE(saved.specialRequests, QStringLiteral("Window table"));
        QCOMPARE(saved.reservationTime, QDateTime(QDate(2025, 3, 5), QTime(19, 0)));

        // A failed send keeps every entry.
        QVERIFY(m_backend.addFault({{"path", kAdd}, {"kind", "status"}, {"status", 422}, {"message", "Table taken"}}));
        // The successful booking cleared both, so they must be chosen again before save() can pass
        // its checks.
        form.chooseDay(QDate(2025, 3, 6));
        form.chooseHour(12);
        // Returns true although the back-end will refuse: the refusal comes later, as a message
        // with the back-end's own text and without another fieldsCleared.
        QVERIFY(form.save(QStringLiteral("Ann"), QStringLiteral("7700900123"), QStringLiteral("2"), {}));
        QTRY_VERIFY(!client->reservations.isLoading());
        QCOMPARE(client->messenger.lastMessage(), QStringLiteral("Table taken"));
        QCOMPARE(cleared.size(), 1);
        QVERIFY(form.hasDay() && form.hasHour());
    }

    // A booking's name, phone and requests are the customer's: they never
    // reach the log, even with every debugging line on.
    void bookingKeepsTheCustomerOutOfTheLog() {
        CounterFiles files;
        auto client = signedIn(files);
        FakeConnectivity connectivity({ConnectionKind::Wifi});
        OnlineStatus status(connectivity);
        const QDateTime now(QDate(2025, 3, 5), QTime(10, 0));
        ReservationFormController form(
            {&status, &client->reservations, &client->messenger, &client->navigator, &client->splash},
            [now] { return now; });
        form.start();
        QTRY_VERIFY(form.online());
        form.chooseDay(QDate(2025, 3, 5));
        form.chooseHour(19);

        // The message handler must be a plain function pointer, so its lambda cannot capture
        // anything. It reaches the local list through this static pointer, which is valid only
        // while the test function runs.
        static QStringList *sink = nullptr;
        QStringList lines;
        sink = &lines;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            static QMutex guard; // the database thread logs too
            const QMutexLocker lock(&guard);
            sink->append(text);
        });
        QSignalSpy cleared(&form, &ReservationFormController::fieldsCleared);
        // The two results are kept and checked only after the old handler is back. A failing
        // QVERIFY leaves the function at once, and the handler would then go on writing to a list
        // that no longer exists.
        const bool sent = form.save(QStringLiteral("Zelda Quist"), QStringLiteral("7700900999"), QStringLiteral("4"),
                                    QStringLiteral("Allergic to walnuts"));
        const bool booked = cleared.wait(10000);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules({});
        QVERIFY(sent);
        QVERIFY(booked);
        QVERIFY(!lines.isEmpty()); // the booking was logged
        // Each part is looked for by itself, so a line with only the surname is caught too. The
        // phone is given without its dial code and so matches with or without one.
        for (const QString &line : lines)
            for (const QString &personal : {QStringLiteral("Zelda"), QStringLiteral("Quist"),
                                            QStringLiteral("7700900999"), QStringLiteral("walnuts")})
                QVERIFY2(!line.contains(personal), qPrintable(line));
    }

    void listStatesAndCancelFromCardOrSheet() {
        CounterFiles files;
        auto client = signedIn(files);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.push(QStringLiteral("AllReservationScreen"));
        const ReservationLinks links{&client->reservations, &client->navigator, &client->messenger, nullptr, nullptr,
                                     [this] { return m_seedDay; }};
        // The page and the card model are built from the same links and share the provider behind
        // them. That is why a filter set through the page shows in the row count of the cards.
        ReservationListController page(links);
        ReservationListModel cards(links);
        // Checks the model's signals and indexes against Qt's rules during the whole test and
        // reports a breach as a test failure.
        QAbstractItemModelTester cardsTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(page.loading()); // nothing loaded yet
        QVERIFY(!page.hasControls());
        page.start();
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.showCards());
        QVERIFY(page.hasControls());
        const int all = cards.rowCount();
        QVERIFY(all > 0);

        // A day without reservations: the empty text, controls still there.
        page.filterDay(QDate(2001, 1, 1));
        // The controls must stay when a day has no cards, or the cashier could not get back out of
        // the filter.
        QVERIFY(!page.showCards());
        QVERIFY(page.hasControls());
        QCOMPARE(cards.rowCount(), 0);
        page.filterToday();
        // The seed has to place some reservations on the seed day and some on others; "today" here
        // is m_seedDay, not the clock.
        QVERIFY(cards.rowCount() > 0 && cards.rowCount() < all);

        // From a card: only the dialog closes.
        page.reload();
        QTRY_VERIFY(!page.loading());
        int pendingRow = -1;
        for (int row = 0; row < cards.rowCount() && pendingRow < 0; ++row)
            if (cards.index(row).data(ReservationListModel::PendingRole).toBool())
                pendingRow = row;
        QVERIFY(pendingRow >= 0);
        QSignalSpy dialogs(&client->navigator, &Navigator::dialogShown);
        // Cancels nothing yet, only asks for the dialog. The signal's second argument is the map a
        // dialog would receive, and the test plays the dialog by feeding it to a controller of its
        // own.
        cards.cancel(pendingRow);
        QCOMPARE(dialogs.size(), 1);
        ReservationController fromCard(links);
        fromCard.setReservation(dialogs.at(0).at(1).toMap().value(QStringLiteral("reservation")));
        fromCard.setOpenedFromList(dialogs.at(0).at(1).toMap().value(QStringLiteral("openedFromList")).toBool());
        QVERIFY(fromCard.openedFromList());
        QVERIFY(fromCard.isPending());
        // Both spies start after the loading above, so they see only what the cancellation and the
        // reload after it do to the cards.
        QSignalSpy cardResets(&cards, &QAbstractItemModel::modelReset);
        QSignalSpy cardChanges(&cards, &QAbstractItemModel::dataChanged);
        fromCard.confirmCancel();
        QTRY_COMPARE(client->messenger.lastMessage(), QStringLiteral("Reservation cancelled"));
        QCOMPARE(client->navigator.topRoute(), QStringLiteral("AllReservationScreen"));
        QTRY_VERIFY(!page.loading());
        // The cancelled card changes in place; the list is not built again.
        QCOMPARE(cardResets.count(), 0);
        // dataChanged carries the first and last changed index, and at least one such range must
        // include the cancelled row.
        QVERIFY(std::any_of(cardChanges.cbegin(), cardChanges.cend(), [pendingRow](const QList<QVariant> &change) {
            return change.at(0).toModelIndex().row() <= pendingRow && pendingRow <= change.at(1).toModelIndex().row();
        }));
        QCOMPARE(cards.index(pendingRow).data(ReservationListModel::StatusLabelRole).toString(),
                 QStringLiteral("Cancelled"));
        QVERIFY(!cards.index(pendingRow).data(ReservationListModel::PendingRole).toBool());

        // From the sheet: the dialog and the sheet close.
        pendingRow = -1;
        // The first pending reservation is cancelled by now, so the seed must offer a second one
        // for the way through the sheet.
        for (int row = 0; row < cards.rowCount() && pendingRow < 0; ++row)
            if (cards.index(row).data(ReservationListModel::PendingRole).toBool())
                pendingRow = row;
        QVERIFY(pendingRow >= 0);
        QSignalSpy sheets(&client->navigator, &Navigator::bottomSheetShown);
        cards.openDetails(pendingRow);
        QCOMPARE(sheets.size(), 1);
        ReservationController sheet(links);
        sheet.setReservation(sheets.at(0).at(1).toMap().value(QStringLiteral("reservation")));
        sheet.askToCancel();
        QCOMPARE(client->navigator.topRoute(), QStringLiteral("CancelReservationConfirmationDialog"));
        ReservationController fromSheet(links);
        fromSheet.setReservation(dialogs.last().at(1).toMap().value(QStringLiteral("reservation")));
        // An entry missing from the map also reads as false, so either form tells the controller
        // that the sheet lies beneath the dialog.
        QVERIFY(!dialogs.last().at(1).toMap().value(QStringLiteral("openedFromList")).toBool());
        // Overwrites the message left by the first cancellation. Both end in the same text, so the
        // wait below would otherwise pass at once on the old one.
        client->messenger.showCustomSnackBar(QString(), false);
        fromSheet.confirmCancel();
        QTRY_COMPARE(client->messenger.lastMessage(), QStringLiteral("Reservation cancelled"));
        QCOMPARE(client->navigator.topRoute(), QStringLiteral("AllReservationScreen"));
    }

    // A failed load shows its error with a way to run it again, never an
    // endless progress indicator or the empty-list text.
    void failedLoadShowsItsErrorAndRetryLoadsAgain_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("first load, server error") << QStringLiteral("status") << false;
        QTest::newRow("reload, server error") << QStringLiteral("status") << true;
    }
    void failedLoadShowsItsErrorAndRetryLoadsAgain() {
        QFETCH(QString, kind);
        QFETCH(bool, loadedBefore);
        CounterFiles files;
        auto client = signedIn(files);
        const ReservationLinks links{&client->reservations, &client->navigator, &client->messenger, nullptr, nullptr,
                                     [this] { return m_seedDay; }};
        ReservationListController page(links);
        // With a list already loaded, the error must still take the place of the cards; the old
        // ones do not stay on show.
        if (loadedBefore) {
            page.start();
            QTRY_VERIFY(!page.loading());
            QVERIFY(page.showCards());
        }
        // One failure only, so that the retry further down reaches the real reply.
        QVERIFY(m_backend.addFault({{"path", kAll}, {"kind", kind.toStdString()}, {"status", 500}, {"times", 1}}));
        loadedBefore ? page.reload() : page.start();
        QTRY_VERIFY(!client->reservations.isListLoading());
        QVERIFY(!page.loading());
        QVERIFY(!page.loadError().isEmpty());
        QCOMPARE(page.loadError(), client->messenger.lastMessage());
        QVERIFY(!page.showCards());

        // A successful retry has to drop the old error and bring the cards back.
        page.retry();
        QTRY_VERIFY(!client->reservations.isListLoading());
        QCOMPARE(page.loadError(), QString());
        QVERIFY(!page.loading());
        QVERIFY(page.showCards());
    }

    void statusTexts() {
        ReservationModel reservation;
        // Underscores become spaces and each word gets a capital, so a status needs no entry of
        // its own to be readable.
        reservation.status = QStringLiteral("in_progress");
        QCOMPARE(ReservationTexts::statusLabel(reservation), QStringLiteral("In Progress"));
        // The comparison minds the case: "Pending" is not "pending", so it gets opaque grey and
        // does not count as pending.
        reservation.status = QStringLiteral("Pending");
        QCOMPARE(ReservationTexts::statusColor(reservation, false), QColor::fromRgba(0xFF9E9E9E));
        QVERIFY(!ReservationTexts::isPending(reservation));
        reservation.status.reset();
        QCOMPARE(ReservationTexts::statusLabel(reservation), QStringLiteral("Unknown"));
        reservation.id = 7;
        QCOMPARE(ReservationTexts::idText(reservation), QStringLiteral("#7"));
    }
};

// Gives the tests an event loop without a GUI, which the polling waits and the network replies
// need. The moc file is included below because the Q_OBJECT class is declared in this source and
// not in a header.
QTEST_GUILESS_MAIN(TstReservations)
#include "tst_reservations.moc"
