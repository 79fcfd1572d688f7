// The development back-end's bill and history pages and its reservations.

#include "../support/backend_process.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace brimvale::test;

namespace {

// Checks the paged bill and history lists, recomputes the history totals from their lines, and
// takes reservations through listing, adding, refusal and cancelling. All tests share one back-end
// process and one token. The page and history tests only read, while the reservation tests change
// the shared list as they go. So the check of the seeded reservations has to run before the first
// one that adds, and later tests compare the list before and after a request instead of expecting
// fixed contents.
const QString kBills = QStringLiteral("/api/v1/pos-system/customer/order/bills");
const QString kHistory = QStringLiteral("/api/v1/pos-system/customer/order/history-orders");
const QString kAdd = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/add-reservation");
const QString kList = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/get-all-reservations");
const QString kCancel = QStringLiteral("/api/v1/customer/restaurant_table/cancel-reservation");

// Bills and history orders share these fields. Their order matters, because pages() compares them
// as a sequence that follows directly after the id.
const QStringList kSummaryKeys = {
    QStringLiteral("order_amount"),   QStringLiteral("total_tax_amount"),     QStringLiteral("customer_name"),
    QStringLiteral("customer_phone"), QStringLiteral("total_variant_amount"), QStringLiteral("details_count"),
    QStringLiteral("created_at")};

// Compared as a whole with the keys of each listed reservation, so an extra, missing or moved
// field fails the test.
const QStringList kReservationKeys = {QStringLiteral("id"),
                                      QStringLiteral("customer_name"),
                                      QStringLiteral("customer_contact_phone"),
                                      QStringLiteral("reservation_time"),
                                      QStringLiteral("guest_count"),
                                      QStringLiteral("special_requests"),
                                      QStringLiteral("status"),
                                      QStringLiteral("pos_user")};

/// A reservation body as the counter's form sends it.
Json counterReservation(const QString &name) {
    // A complete body the back-end accepts, with id and status sent as null. Tests copy it and
    // alter single fields, so it has to stay valid: otherwise the rejection rows would fail for a
    // second reason.
    return {{"id", nullptr},
            {"customer_name", name.toStdString()},
            {"customer_contact_phone", "+447700900555"},
            {"reservation_time", "2025-03-05T19:00:00.000"},
            {"guest_count", 3},
            {"special_requests", ""},
            {"status", nullptr},
            {"pos_user", true}};
}

// Sums of binary fractions are rarely exact, so amounts count as equal when they differ by less
// than half of the second decimal: 10.004 matches 10.00, while 10.01 does not.
bool near(double a, double b) {
    return std::fabs(a - b) < 0.005;
}

} // namespace

// The slots run in the order they are declared, and the reservation tests depend on it, so a new
// test that adds reservations belongs after seededReservations().
class TestBackendOrders final : public QObject {
    Q_OBJECT

private slots:
    // If the start or the login fails, Qt Test skips the tests below instead of letting each one
    // fail on its own.
    void initTestCase() {
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // Besides ending the process, this requires exit code 0, so a back-end that ends badly fails
    // the run.
    void cleanupTestCase() { QCOMPARE(m_backend.stop(), 0); }

    // Both routes answer in the same form and differ in the name of the list and of the id field,
    // which the rows supply.
    void pages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("idKey");
        QTest::newRow("bills") << kBills << QStringLiteral("bills") << QStringLiteral("order_id");
        QTest::newRow("history orders") << kHistory << QStringLiteral("orders") << QStringLiteral("id");
    }

    /// Pages of 50 from page 1, newest first, each record once.
    void pages() {
        QFETCH(QString, path);
        QFETCH(QString, listKey);
        QFETCH(QString, idKey);
        const std::string list = listKey.toStdString();
        const std::string id = idKey.toStdString();
        // 120 records in pages of 50 give 50, 50 and 20. The fourth entry asks for a page past the
        // end, which must be empty and not an error.
        const std::vector<std::size_t> expectedSizes = {50, 50, 20, 0};
        std::vector<qint64> ids;
        // The data must hold times with and without a zone, so that both forms are exercised. Each
        // record sets one of the two flags, and both must be set at the end.
        bool withZone = false;
        bool withoutZone = false;
        // The offset parameter is a page number that starts at 1, not a count of records to skip.
        for (std::size_t page = 1; page <= expectedSizes.size(); ++page) {
            const HttpResult result =
                m_backend.get(path + QStringLiteral("?limit=50&offset=%1").arg(page), m_token);
            QCOMPARE(result.status, 200);
            const Json body = result.json();
            QCOMPARE(keysOf(body), (QStringList{QStringLiteral("total_size"), QStringLiteral("limit"),
                                                QStringLiteral("offset"), listKey}));
            QCOMPARE(body["total_size"], Json(120));
            // The back-end echoes limit and offset as text, while total_size is a number.
            // Comparing with Json("50") pins the type as well as the value.
            QCOMPARE(body["limit"], Json("50"));
            QCOMPARE(body["offset"], Json(std::to_string(page)));
            QCOMPARE(body[list].size(), expectedSizes[page - 1]);
            for (const Json &record : body[list]) {
                QCOMPARE(keysOf(record).constFirst(), idKey);
                // Skips the id and compares just the seven shared fields, since a history order
                // carries more, such as its details.
                QCOMPARE(keysOf(record).mid(1, kSummaryKeys.size()), kSummaryKeys);
                QVERIFY(record[id].is_number_integer());
                ids.push_back(record[id].get<qint64>());
                QVERIFY(record["order_amount"].is_number());
                // The tax total arrives as text that reads as a number, unlike the order amount,
                // which is a real number.
                QVERIFY(record["total_tax_amount"].is_string() && readsAsNumber(record["total_tax_amount"]));
                QVERIFY(isTextOrNull(record["customer_name"]));
                QVERIFY(isTextOrNull(record["customer_phone"]));
                QVERIFY(record["total_variant_amount"].is_number());
                QVERIFY(record["details_count"].is_number_integer());
                QVERIFY2(isIsoDateTime(record["created_at"]), record["created_at"].dump().c_str());
                (hasZone(textOf(record["created_at"])) ? withZone : withoutZone) = true;
            }
        }
        QCOMPARE(ids.size(), std::size_t(120));
        // Reading the ids from the back must give a rising sequence, which means newest first
        // across page borders too. Equal neighbours would pass, for example 7, 7, so the set in
        // the next check rules out duplicates.
        QVERIFY(std::is_sorted(ids.rbegin(), ids.rend()));
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 120);
        QVERIFY(withZone && withoutZone);
    }

    // The code column names the parameter the error must point to. It is empty for accepted
    // requests, where the number of rows is checked instead.
    void pageArguments_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rows");
        QTest::newRow("page 0") << QStringLiteral("?limit=50&offset=0") << 422 << QStringLiteral("offset")
                                << 0;
        QTest::newRow("no page") << QStringLiteral("?limit=50") << 422 << QStringLiteral("offset") << 0;
        QTest::newRow("page as word")
            << QStringLiteral("?limit=50&offset=first") << 422 << QStringLiteral("offset") << 0;
        QTest::newRow("no limit") << QStringLiteral("?offset=1") << 422 << QStringLiteral("limit") << 0;
        QTest::newRow("limit 0") << QStringLiteral("?limit=0&offset=1") << 422 << QStringLiteral("limit")
                                 << 0;
        // With 20 per page, the sixth page holds records 101 to 120, so it is the last one and
        // still full.
        QTest::newRow("other page size") << QStringLiteral("?limit=20&offset=6") << 200 << QString() << 20;
        // A page far past the end is a valid request with an empty list, not an error.
        QTest::newRow("far page") << QStringLiteral("?limit=50&offset=900") << 200 << QString() << 0;
    }

    void pageArguments() {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(int, rows);
        // Each query goes to both routes, so the rules for the arguments cannot drift apart.
        // std::pair turns the key literals into plain pointers, which gives both entries one type
        // although the words differ in length.
        for (const auto &[path, key] : {std::pair{kBills, "bills"}, std::pair{kHistory, "orders"}}) {
            const HttpResult result = m_backend.get(path + query, m_token);
            QCOMPARE(result.status, status);
            if (status == 200)
                QCOMPARE(result.json()[key].size(), std::size_t(rows));
            else
                QCOMPARE(errorCodes(result.json()), QStringList{code});
        }
    }

    /// Every history order's lines explain its totals, and every line holds
    /// the product and variant selections the counter's records read.
    void historyLinesAddUp() {
        // Three pages of 50 cover all 120 orders.
        for (int page = 1; page <= 3; ++page) {
            const Json body =
                m_backend.get(kHistory + QStringLiteral("?limit=50&offset=%1").arg(page), m_token).json();
            for (const Json &order : body["orders"]) {
                // Names the order in the message of a failed check, as the loops would otherwise
                // not show which one is wrong.
                const QByteArray label = QByteArray("order ") + order["id"].dump().c_str();
                QVERIFY2(order["details"].is_array(), label);
                QCOMPARE(order["details_count"].get<std::size_t>(), order["details"].size());
                // These three sums are built up from the lines of one order and compared with its
                // stated totals after the loop.
                double amount = 0;
                double tax = 0;
                double extras = 0;
                for (const Json &line : order["details"]) {
                    QCOMPARE(keysOf(line),
                             (QStringList{QStringLiteral("id"), QStringLiteral("product_id"),
                                          QStringLiteral("order_id"), QStringLiteral("product_details"),
                                          QStringLiteral("discount_on_product"), QStringLiteral("quantity"),
                                          QStringLiteral("tax_amount"), QStringLiteral("variants"),
                                          QStringLiteral("variants_price")}));
                    // The line refers back to its order and, below, to the product stored inside
                    // it; both ids must agree with what they point to.
                    QCOMPARE(line["order_id"], order["id"]);
                    const Json &product = line["product_details"];
                    QVERIFY2(product.is_object() && product["category_ids"].is_array(), label);
                    QCOMPARE(line["product_id"], product["id"]);
                    const double quantity = line["quantity"].get<double>();
                    QVERIFY(quantity >= 1);
                    // Adds up the extra prices for a single unit; the quantity is applied
                    // afterwards.
                    double selected = 0;
                    for (const Json &entry : line["variants"]) {
                        QCOMPARE(keysOf(entry), (QStringList{QStringLiteral("attribute_name"),
                                                             QStringLiteral("selected_variants")}));
                        QVERIFY(entry["attribute_name"].is_string());
                        QVERIFY(!entry["selected_variants"].empty());
                        for (const Json &choice : entry["selected_variants"]) {
                            QVERIFY(choice["variant"].is_string());
                            QVERIFY(choice["additional_price"].is_number());
                            selected += choice["additional_price"].get<double>();
                        }
                    }
                    QVERIFY(line["variants_price"].is_string());
                    // The line states its extras for all units together: choices of 0.50 and 1.00
                    // with quantity 2 must give 3.00.
                    QVERIFY2(near(numberOf(line["variants_price"]), selected * quantity), label);
                    // Discount and tax apply per unit, and the extras come on top untaxed. With
                    // price 10, discount 1, tax 0.5, extras 1.5 and quantity 2, the line adds (10
                    // - 1 + 0.5) * 2 + 1.5 * 2 = 22 to the amount, 1 to the tax and 3 to the
                    // extras.
                    amount += (numberOf(product["price"]) - line["discount_on_product"].get<double>() +
                               line["tax_amount"].get<double>()) *
                                  quantity +
                              selected * quantity;
                    tax += line["tax_amount"].get<double>() * quantity;
                    extras += selected * quantity;
                }
                QVERIFY2(near(order["order_amount"].get<double>(), amount), label);
                QVERIFY2(near(numberOf(order["total_tax_amount"]), tax), label);
                QVERIFY2(near(order["total_variant_amount"].get<double>(), extras), label);
            }
        }
    }

    // Expects exactly the 12 reservations the back-end starts with, so it must run before a test
    // that adds one.
    void seededReservations() {
        const HttpResult result = m_backend.get(kList, m_token);
        QCOMPARE(result.status, 200);
        const Json list = result.json();
        QCOMPARE(list.size(), std::size_t(12));
        QSet<QString> statuses;
        bool withZone = false;
        bool withoutZone = false;
        for (const Json &reservation : list) {
            QCOMPARE(keysOf(reservation), kReservationKeys);
            QVERIFY(reservation["id"].is_number_integer());
            QVERIFY(reservation["customer_name"].is_string());
            QVERIFY(reservation["customer_contact_phone"].is_string());
            QVERIFY(isIsoDateTime(reservation["reservation_time"]));
            (hasZone(textOf(reservation["reservation_time"])) ? withZone : withoutZone) = true;
            QVERIFY(reservation["guest_count"].is_number_integer());
            QVERIFY(isTextOrNull(reservation["special_requests"]));
            QVERIFY(reservation["pos_user"].is_boolean());
            statuses.insert(textOf(reservation["status"]));
        }
        // Statuses beyond these three are allowed; cancelRefused_data() also looks for one in
        // progress.
        for (const char *status : {"pending", "confirmed", "cancelled"})
            QVERIFY2(statuses.contains(QString::fromLatin1(status)), status);
        QVERIFY(withZone && withoutZone);
    }

    // The expected bodies have no id, because the back-end assigns it and the test removes it
    // before comparing.
    void addReservation_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        const Json counter = counterReservation(QStringLiteral("Grace Hopper"));
        // The null status becomes "pending", and the empty text for special requests is kept as it
        // is.
        QTest::newRow("from the counter's form")
            << QByteArray::fromStdString(counter.dump())
            << QByteArray(
                   R"({"customer_name":"Grace Hopper","customer_contact_phone":"+447700900555",)"
                   R"("reservation_time":"2025-03-05T19:00:00.000","guest_count":3,"special_requests":"",)"
                   R"("status":"pending","pos_user":true})");
        // Shows how left-out fields are filled in: special_requests becomes null, not empty text,
        // and pos_user becomes true.
        Json bare = counter;
        bare.erase("special_requests");
        bare.erase("pos_user");
        bare.erase("id");
        bare["customer_name"] = "Alan Turing";
        QTest::newRow("without requests and counter flag")
            << QByteArray::fromStdString(bare.dump())
            << QByteArray(
                   R"({"customer_name":"Alan Turing","customer_contact_phone":"+447700900555",)"
                   R"("reservation_time":"2025-03-05T19:00:00.000","guest_count":3,"special_requests":null,)"
                   R"("status":"pending","pos_user":true})");
        // The time must come back exactly as sent, with its Z and without being converted. The
        // flag false is respected too, so true is merely the default.
        Json zoned = counter;
        zoned["customer_name"] = "Ada Lovelace";
        zoned["reservation_time"] = "2024-06-30T23:30:00Z";
        zoned["status"] = "confirmed"; // the back-end decides the status
        zoned["pos_user"] = false;
        QTest::newRow("UTC time, status and flag sent")
            << QByteArray::fromStdString(zoned.dump())
            << QByteArray(
                   R"({"customer_name":"Ada Lovelace","customer_contact_phone":"+447700900555",)"
                   R"("reservation_time":"2024-06-30T23:30:00Z","guest_count":3,"special_requests":"",)"
                   R"("status":"pending","pos_user":false})");
    }

    void addReservation() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        const Json before = m_backend.get(kList, m_token).json();
        const HttpResult result = sendRequest(m_backend.request(kAdd, m_token), "POST", body);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.json(), Json::parse(R"({"message":"Reservation added"})"));
        const Json after = m_backend.get(kList, m_token).json();
        QCOMPARE(after.size(), before.size() + 1);
        // New reservations are appended, so the added one is the last in the list.
        Json added = after.back();
        QVERIFY(added["id"].is_number_integer());
        // Ids must keep rising. Reading the last entry of the earlier list needs it not to be
        // empty, which the seeded reservations ensure.
        QVERIFY(added["id"].get<qint64>() > before.back()["id"].get<qint64>());
        added.erase("id");
        QCOMPARE(added, Json::parse(expected.constBegin(), expected.constEnd()));
    }

    void reservationRejected_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("codes");
        // Starts from a valid body and applies one change, so the expected code can be traced to
        // that change alone.
        const auto row = [](const char *name, const std::function<void(Json &)> &change,
                            const QStringList &codes) {
            Json body = counterReservation(QStringLiteral("Rejected Guest"));
            change(body);
            QTest::newRow(name) << QByteArray::fromStdString(body.dump()) << codes;
        };
        row("no name", [](Json &b) { b.erase("customer_name"); }, {QStringLiteral("customer_name")});
        // Text made of spaces counts as missing, so it is not enough that the field is there.
        row("blank phone", [](Json &b) { b["customer_contact_phone"] = "  "; },
            {QStringLiteral("customer_contact_phone")});
        row("no guests", [](Json &b) { b["guest_count"] = 0; }, {QStringLiteral("guest_count")});
        row("guests as text", [](Json &b) { b["guest_count"] = "3"; }, {QStringLiteral("guest_count")});
        // Guests must be a whole number: 2.5 is refused just like the text "3" and the count 0.
        row("fractional guests", [](Json &b) { b["guest_count"] = 2.5; }, {QStringLiteral("guest_count")});
        row("guests missing", [](Json &b) { b.erase("guest_count"); }, {QStringLiteral("guest_count")});
        row("time in words", [](Json &b) { b["reservation_time"] = "tomorrow at seven"; },
            {QStringLiteral("reservation_time")});
        // The text has the right shape, but February has no 30th day, so the check must consult
        // the calendar and not just the pattern.
        row("impossible date", [](Json &b) { b["reservation_time"] = "2025-02-30T19:00:00.000"; },
            {QStringLiteral("reservation_time")});
        // Here null is refused for a required field, while null for id and status is fine in the
        // valid body.
        row("time missing", [](Json &b) { b["reservation_time"] = nullptr; },
            {QStringLiteral("reservation_time")});
        // An optional field may be left out, but once sent it must have the right type. The same
        // goes for the counter flag below.
        row("requests as number", [](Json &b) { b["special_requests"] = 5; },
            {QStringLiteral("special_requests")});
        row("counter flag as text", [](Json &b) { b["pos_user"] = "yes"; }, {QStringLiteral("pos_user")});
        // All four required fields are reported at once, and in this order, since the test
        // compares the codes as a list. The optional fields do not appear.
        QTest::newRow("empty object")
            << QByteArray("{}")
            << QStringList{QStringLiteral("customer_name"), QStringLiteral("customer_contact_phone"),
                           QStringLiteral("reservation_time"), QStringLiteral("guest_count")};
        // When the body as a whole is no JSON object, a single code, body, replaces the ones for
        // single fields.
        QTest::newRow("not JSON") << QByteArray("name=Rejected") << QStringList{QStringLiteral("body")};
        QTest::newRow("an array") << QByteArray("[1,2]") << QStringList{QStringLiteral("body")};
    }

    void reservationRejected() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, codes);
        const std::size_t before = m_backend.get(kList, m_token).json().size();
        const HttpResult result = sendRequest(m_backend.request(kAdd, m_token), "POST", body);
        QCOMPARE(result.status, 422);
        QCOMPARE(errorCodes(result.json()), codes);
        // A refused request must leave nothing behind in the list.
        QCOMPARE(m_backend.get(kList, m_token).json().size(), before);
    }

    /// Only a pending reservation can be cancelled, and only once.
    void cancelPendingOnce() {
        // Adds its own pending reservation instead of using up a seeded one, so the test does not
        // depend on what others left.
        QCOMPARE(m_backend.post(kAdd, counterReservation(QStringLiteral("Cancel Me")), m_token).status, 200);
        const Json added = m_backend.get(kList, m_token).json().back();
        QCOMPARE(added["customer_name"], Json("Cancel Me"));
        const QString query = QStringLiteral("?id=%1").arg(added["id"].get<qint64>());

        const HttpResult first = m_backend.put(kCancel + query, m_token);
        QCOMPARE(first.status, 200);
        QVERIFY(first.json()["message"].is_string());
        const Json list = m_backend.get(kList, m_token).json();
        // Cancelling keeps the entry in the list and changes its status, so it is looked up by id
        // and must still be found.
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const Json &r) { return r["id"] == added["id"]; });
        QVERIFY(it != list.end());
        QCOMPARE((*it)["status"], Json("cancelled"));

        // The same request again is refused over the status, because the reservation is no longer
        // pending.
        const HttpResult again = m_backend.put(kCancel + query, m_token);
        QCOMPARE(again.status, 422);
        QCOMPARE(errorCodes(again.json()), QStringList{QStringLiteral("status")});
    }

    void cancelRefused_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Real ids are taken from the running back-end, which works because Qt Test calls
        // initTestCase() before it asks for the rows.
        const Json list = m_backend.get(kList, m_token).json();
        for (const char *status : {"confirmed", "cancelled", "in_progress"}) {
            const auto it =
                std::find_if(list.begin(), list.end(), [&](const Json &r) { return r["status"] == status; });
            // Stops here if no reservation has this status, before the iterator is read below.
            QVERIFY(it != list.end());
            QTest::addRow("%s reservation", status)
                << QStringLiteral("?id=%1").arg((*it)["id"].get<qint64>()) << 422 << QStringLiteral("status");
        }
        // A well-formed id that matches nothing gives 404, while an unreadable or absent one gives
        // 422.
        QTest::newRow("unknown id") << QStringLiteral("?id=987654") << 404 << QStringLiteral("reservation");
        QTest::newRow("id as word") << QStringLiteral("?id=first") << 422 << QStringLiteral("id");
        QTest::newRow("no id") << QString() << 422 << QStringLiteral("id");
    }

    void cancelRefused() {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, code);
        const Json before = m_backend.get(kList, m_token).json();
        const HttpResult result = m_backend.put(kCancel + query, m_token);
        QCOMPARE(result.status, status);
        QCOMPARE(errorCodes(result.json()), QStringList{code});
        // Compares the complete lists and not just their sizes, as a wrongly accepted cancellation
        // would alter a status without changing the count.
        QCOMPARE(m_backend.get(kList, m_token).json(), before);
    }

private:
    BackendProcess m_backend;
    // Filled in by initTestCase(); cancelRefused_data() needs it as well as the tests do.
    QString m_token;
};

// The tests need an event loop for network requests but no display. Including the moc file is
// required since the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBackendOrders)
#include "tst_backend_orders.moc"
