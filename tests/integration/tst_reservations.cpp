// Reservations against a real back-end: the body of a new booking, the
// list and its day filter, cancelling, and replies that cannot be read.

#include "../support/backend_process.h"
#include "../support/counter_client.h"

#include "helper/date_converter.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <ctime>

using namespace brimvale;
using namespace brimvale::test;

namespace {

const std::string kAll = "/api/v1/pos-system/customer/restaurant_table/get-all-reservations";
const std::string kAdd = "/api/v1/pos-system/customer/restaurant_table/add-reservation";

ReservationModel booking(const QString &name, const QDateTime &when, qint64 guests) {
    ReservationModel reservation;
    reservation.customerName = name;
    reservation.customerContactPhone = QStringLiteral("+447700900123");
    reservation.reservationTime = when;
    reservation.guestCount = guests;
    return reservation;
}

} // namespace

class TstReservations : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;

    std::unique_ptr<CounterClient> signedIn(CounterFiles &files) {
        auto client = std::make_unique<CounterClient>(files, m_backend.baseUrl().toString());
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        return client;
    }

private slots:
    void initTestCase() {
        // A zone ahead of UTC, so the day filter's conversion to local time shows.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void newBookingBodyAndList() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;

        const QDateTime when(QDate(2025, 3, 5), QTime(19, 0));
        ReservationModel reservation = booking(QStringLiteral("Ann Lee"), when, 3);
        const auto body = reservation.toJson();
        QCOMPARE(QString::fromStdString(body.at("reservation_time").get<std::string>()),
                 QStringLiteral("2025-03-05T19:00:00.000"));
        QVERIFY(body.at("status").is_null());
        QVERIFY(body.at("id").is_null());
        QVERIFY(body.at("pos_user").get<bool>());
        QCOMPARE(body.at("guest_count").get<qint64>(), 3);

        QSignalSpy changed(&reservations, &ReservationProvider::changed);
        bool sawLoading = false;
        connect(&reservations, &ReservationProvider::changed, this,
                [&] { sawLoading = sawLoading || reservations.isLoading(); });
        const ResponseModel added = blockOn(reservations.addNewReservation(client->context(), reservation));
        QVERIFY(added.isSuccess);
        QVERIFY(sawLoading);
        QVERIFY(!reservations.isLoading());

        QVERIFY(!reservations.reservationList().has_value());
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        QVERIFY(!reservations.isListLoading());
        const auto &list = *reservations.reservationList();
        QVERIFY(list.size() > 1);
        const ReservationModel &mine = list.back();
        QCOMPARE(mine.customerName, QStringLiteral("Ann Lee"));
        QCOMPARE(mine.reservationTime, when); // stored and read back as the same local time
        QCOMPARE(mine.guestCount, 3);
        QCOMPARE(mine.status, std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(mine.posUser);
    }

    void dayFilterUsesLocalDays() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;
        // 23:30 UTC on 30 June is 01:30 on 1 July in Berlin.
        const QDateTime lateUtc(QDate(2024, 6, 30), QTime(23, 30), Qt::UTC);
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
        QCOMPARE(list[0].reservationTime, lateUtc);
        QCOMPARE(DateConverter::formatDateTimeCustom(list[0].reservationTime), QStringLiteral("30 Jun / 11 PM"));

        reservations.setSelectFilterDate(QDate(2024, 7, 1));
        QVERIFY(reservations.filteredReservationList().empty()); // not refiltered by setting the day alone
        reservations.getFilterDateReservation();
        QCOMPARE(reservations.filteredReservationList().size(), size_t(1));
        QCOMPARE(reservations.filteredReservationList()[0].id, std::optional<qint64>(1));
        reservations.setSelectFilterDate(QDate(2024, 6, 30));
        reservations.getFilterDateReservation();
        QCOMPARE(reservations.filteredReservationList().size(), size_t(1));
        QCOMPARE(reservations.filteredReservationList()[0].id, std::optional<qint64>(2));
        reservations.clearSelectFilterDate();
        QVERIFY(!reservations.selectedFilterDate());
        QVERIFY(reservations.filteredReservationList().empty());
    }

    void unreadableOrFailedReloadKeepsTheList_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing guest count")
            << "body"
            << "[{\"id\":1,\"customer_name\":\"A\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\",\"guest_count\":2},"
               "{\"id\":2,\"customer_name\":\"B\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\"}]"
            << "The reservations could not be read: ReservationModel: \"guest_count\"";
        QTest::newRow("guest count as text")
            << "body"
            << "[{\"id\":1,\"customer_name\":\"A\",\"customer_contact_phone\":\"+1\",\"reservation_time\":\"2024-06-30T12:00:00\",\"guest_count\":\"2\"}]"
            << "The reservations could not be read: ReservationModel: \"guest_count\"";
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
        const auto before = *reservations.reservationList();
        QVERIFY(!before.empty());

        QVERIFY(m_backend.addFault({{"path", kAll}, {"kind", kind.toStdString()}, {"times", 1},
                                    {"message", body.toStdString()}}));
        const ResponseModel result = blockOn(reservations.getAllReservations(client->context()));
        QVERIFY(!result.isSuccess);
        QVERIFY(!reservations.isListLoading());
        QVERIFY(*reservations.reservationList() == before);
        QVERIFY2(client->messenger.lastMessage().startsWith(message), qPrintable(client->messenger.lastMessage()));
        QVERIFY(client->messenger.lastIsError());
    }

    void cancelPendingOnly() {
        CounterFiles files;
        auto client = signedIn(files);
        auto &reservations = client->reservations;
        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        const auto &list = *reservations.reservationList();
        const auto pending = std::find_if(list.begin(), list.end(),
                                          [](const auto &r) { return r.status == QLatin1String("pending"); });
        const auto confirmed = std::find_if(list.begin(), list.end(),
                                            [](const auto &r) { return r.status == QLatin1String("confirmed"); });
        QVERIFY(pending != list.end() && confirmed != list.end());
        const qint64 pendingId = *pending->id;
        const qint64 confirmedId = *confirmed->id;

        bool sawLoading = false;
        connect(&reservations, &ReservationProvider::changed, this,
                [&] { sawLoading = sawLoading || reservations.isCancelLoading(); });
        QVERIFY(blockOn(reservations.cancelReservation(client->context(), pendingId)).isSuccess);
        QVERIFY(sawLoading);
        QVERIFY(!reservations.isCancelLoading());

        const ResponseModel refused = blockOn(reservations.cancelReservation(client->context(), confirmedId));
        QVERIFY(!refused.isSuccess);
        QVERIFY(client->messenger.lastMessage().startsWith(QStringLiteral("Only a pending reservation")));

        QVERIFY(blockOn(reservations.getAllReservations(client->context())).isSuccess);
        const auto &reloaded = *reservations.reservationList();
        const auto again = std::find_if(reloaded.begin(), reloaded.end(),
                                        [pendingId](const auto &r) { return r.id == pendingId; });
        QVERIFY(again != reloaded.end());
        QCOMPARE(again->status, std::optional<QString>(QStringLiteral("cancelled")));
    }

    void rejectedSessionSignsOut() {
        CounterFiles files;
        auto client = signedIn(files);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.push(QStringLiteral("AllReservationScreen"));
        QVERIFY(m_backend.addFault({{"path", kAdd}, {"kind", "unauthenticated"}}));
        const ResponseModel result = blockOn(client->reservations.addNewReservation(
            client->context(), booking(QStringLiteral("Ann"), QDateTime::currentDateTime().addDays(1), 2)));
        QVERIFY(!result.isSuccess);
        QVERIFY(!client->reservations.isLoading());
        QVERIFY(!client->prefs->containsKey("token"));
        QCOMPARE(client->navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
    }
};

QTEST_GUILESS_MAIN(TstReservations)
#include "tst_reservations.moc"
