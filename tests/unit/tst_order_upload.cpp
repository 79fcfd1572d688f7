// The upload records of the local file and the reading of the back-end's
// answers: what is sent for an order, what an answer marks, what a refusal,
// an unanswered order or a full disk leaves behind, and how voids travel:
// apart, after their sale, to a back-end that takes them; inside a sale not
// sent before, to one that does not.

#include "../support/full_disk_vfs.h"
#include "../support/language_table.h"
#include "../support/sample_sales.h"

#include "data/model/order_upload.h"
#include "provider/order_provider.h"
#include "provider/order_uploader.h"
#include "sql/database_error.h"
#include "sql/upload_ledger.h"

#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace brimvale;
using namespace brimvale::test;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Json)

namespace {

const QString kNow = QStringLiteral("2026-12-16T12:00:00+00:00");

Json scalar(DatabaseHelper &db, std::string sql, SqlArgs args = {}) {
    const auto rows = blockOn(db.select(std::move(sql), std::move(args)));
    return rows.empty() ? Json() : rows.front().begin().value();
}

UploadResult stored(const QString &key, qint64 id) { return UploadResult{key, true, id, {}}; }
UploadResult refused(const QString &key, const QString &reason) { return UploadResult{key, false, 0, reason}; }

} // namespace

class TstOrderUpload final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        FullDiskVfs::install();
        test::installLanguage();
    }

    void capabilityOfConfiguration_data() {
        QTest::addColumn<Json>("config");
        QTest::addColumn<QString>("path"); // empty: no upload
        QTest::addColumn<int>("maxBatch");
        QTest::addColumn<bool>("voids");
        const auto row = [](const char *name, const char *config, const char *path, int batch, bool voids = false) {
            QTest::newRow(name) << Json::parse(config) << QString::fromLatin1(path) << batch << voids;
        };
        row("absent", R"({"app_version": "1"})", "", 0);
        row("null", R"({"pos_order_upload": null})", "", 0);
        row("not an object", R"({"pos_order_upload": "/up"})", "", 0);
        row("no path", R"({"pos_order_upload": {"max_batch": 5}})", "", 0);
        // (Plain literals: moc reads a double slash in a raw string as a comment.)
        row("path of another host", "{\"pos_order_upload\": {\"path\": \"//evil.example/up\"}}", "", 0);
        row("full address", "{\"pos_order_upload\": {\"path\": \"https://evil.example/up\"}}", "", 0);
        row("batch not a number", R"({"pos_order_upload": {"path": "/up", "max_batch": "5"}})", "", 0);
        row("default batch", R"({"pos_order_upload": {"path": "/up"}})", "/up", 50);
        row("given batch", R"({"pos_order_upload": {"path": " /up ", "max_batch": 7}})", "/up", 7);
        row("batch too small", R"({"pos_order_upload": {"path": "/up", "max_batch": 0}})", "/up", 1);
        row("batch too large", R"({"pos_order_upload": {"path": "/up", "max_batch": 100000}})", "/up", 500);
        // Beyond a signed 64-bit number: still too large, never wrapped round to a small one.
        row("batch beyond 63 bits", R"({"pos_order_upload": {"path": "/up", "max_batch": 9223372036854775808}})",
            "/up", 500);
        row("batch of 64 bits set", R"({"pos_order_upload": {"path": "/up", "max_batch": 18446744073709551615}})",
            "/up", 500);
        // Which server made the offer is known by the counter, not said by the offer.
        row("server named in the offer", R"({"pos_order_upload": {"path": "/up", "server": "http://127.0.0.1:1"}})",
            "/up", 50);
        row("voids offered", R"({"pos_order_upload": {"path": "/up", "voids": true}})", "/up", 50, true);
        row("voids declined", R"({"pos_order_upload": {"path": "/up", "voids": false}})", "/up", 50);
        row("voids not a boolean", R"({"pos_order_upload": {"path": "/up", "voids": "yes"}})", "/up", 50);
    }
    void capabilityOfConfiguration() {
        QFETCH(Json, config);
        QFETCH(QString, path);
        QFETCH(int, maxBatch);
        QFETCH(bool, voids);
        const auto capability = UploadCapability::fromConfig(config);
        QCOMPARE(capability.has_value(), !path.isEmpty());
        if (capability) {
            QCOMPARE(capability->path, path);
            QCOMPARE(capability->maxBatch, maxBatch);
            QCOMPARE(capability->voids, voids);
            QCOMPARE(capability->server, QString());
            QCOMPARE(UploadCapability::fromJson(capability->toJson()), capability);
            // Kept with the server that offered it, and read back with it.
            UploadCapability kept = *capability;
            kept.server = QStringLiteral("https://pos.example.com:443");
            QCOMPARE(UploadCapability::fromJson(kept.toJson()), std::optional<UploadCapability>(kept));
        }
    }

    void answerReading_data() {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("results"); // key:stored-id or key:!reason, joined by ","
        const auto row = [](const char *name, const char *answer, bool readable, const char *results) {
            QTest::newRow(name) << Json::parse(answer) << readable << QString::fromLatin1(results);
        };
        row("not an object", R"([1, 2])", false, "");
        row("no results", R"({"data": []})", false, "");
        row("results not a list", R"({"results": {}})", false, "");
        row("empty", R"({"results": []})", true, "");
        row("stored and refused",
            R"({"results": [{"idempotency_key": "a", "status": "stored", "order_id": 7},
                            {"idempotency_key": "b", "status": "refused", "reason": "Bad line."}]})",
            true, "a:7,b:!Bad line.");
        row("a key answered twice: the first answer counts",
            R"({"results": [{"idempotency_key": "a", "status": "stored", "order_id": 7},
                            {"idempotency_key": "a", "status": "stored", "order_id": 8}]})",
            true, "a:7");
        row("stored without an id is no answer",
            R"({"results": [{"idempotency_key": "a", "status": "stored"},
                            {"idempotency_key": "a", "status": "stored", "order_id": 9}]})",
            true, "a:9");
        row("unknown status and missing key left out",
            R"({"results": [{"idempotency_key": "a", "status": "maybe"}, {"status": "stored", "order_id": 1}, 5]})",
            true, "");
        // An id this client cannot hold is no answer, never a wrapped one.
        row("stored with an id beyond 64 bits is no answer",
            R"({"results": [{"idempotency_key": "a", "status": "stored", "order_id": 9223372036854775808},
                            {"idempotency_key": "b", "status": "stored", "order_id": 18446744073709551615},
                            {"idempotency_key": "a", "status": "stored", "order_id": 9223372036854775807}]})",
            true, "a:9223372036854775807");
        row("refused without a reason",
            R"({"results": [{"idempotency_key": "a", "status": "refused"}]})", true,
            "a:!The server refused the order without a reason.");
    }
    void answerReading() {
        QFETCH(Json, answer);
        QFETCH(bool, readable);
        QFETCH(QString, results);
        const auto read = readUploadAnswer(answer);
        QCOMPARE(read.has_value(), readable);
        if (!read)
            return;
        QStringList seen;
        for (const UploadResult &result : *read)
            seen << result.key + QLatin1Char(':') +
                        (result.stored ? QString::number(result.serverOrderId) : QLatin1Char('!') + result.reason);
        QCOMPARE(seen.join(QLatin1Char(',')), results);
    }

    void backoffDoublesUpToItsCap() {
        const UploadTimings timings{5s, 300s, 0.2, 180s};
        const std::vector<std::chrono::milliseconds> expected{5s, 10s, 20s, 40s, 80s, 160s, 300s, 300s};
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(OrderUploader::backoff(timings, int(i) + 1), expected[i]);
        QCOMPARE(OrderUploader::backoff(timings, 1000), 300s);
    }

    // What one order looks like on the wire, and what sending it marks.
    void batchCarriesTheOrderAsSold() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        const qint64 first = storeSale(db, 1, 2, QStringLiteral("2026-12-16 09:00:00"));
        const qint64 second = storeSale(db, 2, 1, QStringLiteral("2026-12-16 09:05:00"));
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        QVERIFY(blockOn(orders.voidOrder(second, QStringLiteral("wrong table"),
                                         QDateTime(QDate(2026, 12, 16), QTime(9, 6), Qt::UTC)))
                    .voided);

        const UploadBatch batch = blockOn(ledger.takeBatch(50, kNow));
        QCOMPARE(batch.entries.size(), size_t(2));
        QCOMPARE(batch.entries[0].orderId, first);
        QVERIFY(!batch.entries[0].sentBefore);
        const Json &sent = batch.body.at("orders");
        QCOMPARE(sent.size(), size_t(2));
        const Json &order = sent[0];
        QCOMPARE(order.at("idempotency_key").get<std::string>(), batch.entries[0].key.toStdString());
        QCOMPARE(QString::fromStdString(order.at("idempotency_key").get<std::string>()),
                 QString::fromStdString(
                     scalar(db, "SELECT idempotency_key FROM order_uploads WHERE order_id = ?", {first}).get<std::string>()));
        QCOMPARE(order.at("local_id").get<qint64>(), first);
        QCOMPARE(order.at("order_amount").get<double>(), 20.01);
        QCOMPARE(order.at("order_date").get<std::string>(), std::string("2026-12-16 09:00:00"));
        QCOMPARE(order.at("customer_name").get<std::string>(), std::string("Guest 1"));
        QCOMPARE(order.at("details").size(), size_t(2));
        QCOMPARE(order.at("details")[1].at("quantity").get<int>(), 2);
        QVERIFY(order.at("details")[1].at("product_details").is_object());
        QCOMPARE(order.at("details")[1].at("product_details").at("name").get<std::string>(), std::string("Product 2"));
        QVERIFY(order.at("details")[0].at("variants").is_array());
        QCOMPARE(order.at("payment").at("method").get<std::string>(), std::string("cash"));
        QVERIFY(order.at("payment").at("voided_at").is_null());
        QCOMPARE(sent[1].at("payment").at("void_reason").get<std::string>(), std::string("wrong table"));

        // Sent means it may be on the server: a void now is a void of its
        // own that never changes the order's body.
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads WHERE sent_at IS NOT NULL").get<int>(), 2);
        const auto voidAfterSend = blockOn(orders.voidOrder(first, QStringLiteral("late"),
                                                            QDateTime(QDate(2026, 12, 16), QTime(9, 10), Qt::UTC)));
        QVERIFY2(voidAfterSend.voided, qPrintable(voidAfterSend.message));
        // Taken again (no answer came): the same orders with the same keys, marked as sent before.
        const UploadBatch again = blockOn(ledger.takeBatch(50, kNow));
        QCOMPARE(again.entries.size(), size_t(2));
        QCOMPARE(again.entries[0].key, batch.entries[0].key);
        QVERIFY(again.entries[0].sentBefore);
        QVERIFY(again.body == batch.body);
        // This back-end takes no voids: the late one waits for one that does.
        QVERIFY(again.voids.empty());
        QCOMPARE(blockOn(ledger.status()).voidsWaiting, qint64(1));
    }

    // To a back-end that takes voids, a void goes apart with its own key and
    // its sale's: in the call of its sale (after it) or once the sale is
    // stored; never before its sale, never twice once answered.
    void voidsGoApartAfterTheirSale() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        const QDateTime at(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);
        const qint64 early = storeSale(db, 1, 1, QStringLiteral("2026-12-16 09:00:00"));
        const qint64 later = storeSale(db, 2, 1, QStringLiteral("2026-12-16 09:05:00"));
        const qint64 held = storeSale(db, 3, 1, QStringLiteral("2026-12-16 09:10:00"));
        QVERIFY(blockOn(orders.voidOrder(early, QStringLiteral("wrong table"), at)).voided);
        const auto keyOf = [&db](const char *table, qint64 orderId) {
            return QString::fromStdString(
                scalar(db, std::string("SELECT idempotency_key FROM ") + table + " WHERE order_id = ?", {orderId})
                    .get<std::string>());
        };

        // The unvoided sale goes in the call of its sale, after it; the
        // sale itself reads as sold.
        const UploadBatch first = blockOn(ledger.takeBatch(2, kNow, true));
        QCOMPARE(first.entries.size(), size_t(2));
        QCOMPARE(first.voids.size(), size_t(1));
        QCOMPARE(first.voids[0].orderId, early);
        QCOMPARE(first.voids[0].key, keyOf("order_voids", early));
        QVERIFY(first.body.at("orders")[0].at("payment").at("voided_at").is_null());
        const Json expectedVoids = Json::array({Json{{"idempotency_key", keyOf("order_voids", early).toStdString()},
                                                     {"order_key", keyOf("order_uploads", early).toStdString()},
                                                     {"local_id", early},
                                                     {"voided_at", "2026-12-16T09:30:00+00:00"},
                                                     {"reason", "wrong table"}}});
        QVERIFY2(first.body.at("voids") == expectedVoids, first.body.dump().c_str());
        // The void of a sale not in this call and not stored waits for it.
        QVERIFY(blockOn(orders.voidOrder(held, QStringLiteral("left"), at)).voided);
        QCOMPARE(blockOn(ledger.record(first,
                                       {stored(first.entries[0].key, 501), stored(first.entries[1].key, 502),
                                        stored(first.voids[0].key, 501)},
                                       kNow)),
                 3);
        // A sale voided after its upload: its void goes alone, the held one's with its sale.
        QVERIFY(blockOn(orders.voidOrder(later, QStringLiteral("late"), at)).voided);
        const UploadBatch second = blockOn(ledger.takeBatch(50, kNow, true));
        QCOMPARE(second.entries.size(), size_t(1));
        QCOMPARE(second.entries[0].orderId, held);
        QCOMPARE(second.voids.size(), size_t(2));
        QCOMPARE(second.voids[0].orderId, held);
        QCOMPARE(second.voids[1].orderId, later);
        // A void refused waits for "Send again"; one not answered goes again, marked as sent before.
        QCOMPARE(blockOn(ledger.record(second,
                                       {stored(second.entries[0].key, 503),
                                        refused(second.voids[1].key, QStringLiteral("No such order."))},
                                       kNow)),
                 2);
        QCOMPARE(scalar(db, "SELECT refused_reason FROM order_voids WHERE order_id = ?", {later}).get<std::string>(),
                 std::string("No such order."));
        const UploadBatch third = blockOn(ledger.takeBatch(50, kNow, true));
        QVERIFY(third.entries.empty());
        QCOMPARE(third.voids.size(), size_t(1));
        QCOMPARE(third.voids[0].orderId, held);
        QVERIFY(third.voids[0].sentBefore);
        QVERIFY(third.body.at("orders").empty());
        QCOMPARE(blockOn(ledger.record(third, {stored(third.voids[0].key, 503)}, kNow)), 1);
        QCOMPARE(blockOn(ledger.status()).voidsWaiting, qint64(0)); // the refused one is not waiting
        QVERIFY(blockOn(ledger.takeBatch(50, kNow, true)).isEmpty());
        QCOMPARE(blockOn(ledger.sendRefusedAgain()), 1);
        const UploadBatch retried = blockOn(ledger.takeBatch(50, kNow, true));
        QCOMPARE(retried.voids.size(), size_t(1));
        QCOMPARE(retried.voids[0].key, second.voids[1].key);
        // A request that never left: the void counts as unsent again.
        blockOn(ledger.notDelivered(retried));
        QVERIFY(scalar(db, "SELECT sent_at FROM order_voids WHERE order_id = ?", {later}).is_null());

        // The purge of the day's synced orders keeps a void that still has to go.
        OrderProvider tomorrow(db, [] { return QDate(2026, 12, 17); });
        blockOn(tomorrow.fetchAllOrdersAndDetails());
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders").get<int>(), 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_voids").get<int>(), 1);
        const UploadBatch afterPurge = blockOn(ledger.takeBatch(50, kNow, true));
        QCOMPARE(afterPurge.voids.size(), size_t(1));
        QCOMPARE(afterPurge.body.at("voids")[0].at("order_key").get<std::string>(),
                 second.body.at("voids")[1].at("order_key").get<std::string>());
    }

    // Notes travel as optional members, only where the cashier wrote one: an
    // order without notes reads exactly as it did before notes existed.
    void notesAreOptionalMembers() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        OrderModel order;
        order.orderAmount = 12;
        order.totalTaxAmount = QStringLiteral("0");
        order.customerName = QString();
        order.customerPhone = QString();
        order.orderDate = QStringLiteral("2026-12-16 09:00:00");
        std::vector<CartModel> lines{saleLine(1, 1, 5.0), saleLine(2, 1, 7.0)};
        lines[1].note = QStringLiteral("no onions");
        blockOn(db.insertOrder(order, lines, QStringLiteral("Birthday")));
        storeSale(db, 2, 2, QStringLiteral("2026-12-16 09:05:00"));

        const UploadBatch batch = blockOn(ledger.takeBatch(50, kNow));
        const Json &sent = batch.body.at("orders");
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].at("note").get<std::string>(), std::string("Birthday"));
        QVERIFY(!sent[0].at("details")[0].contains("note"));
        QCOMPARE(sent[0].at("details")[1].at("note").get<std::string>(), std::string("no onions"));

        QStringList keys;
        for (auto it = sent[1].begin(); it != sent[1].end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.join(u','), QStringLiteral("idempotency_key,local_id,order_amount,total_tax_amount,customer_name,"
                                                 "customer_phone,total_variant_amount,order_date,details,payment"));
        for (const Json &detail : sent[1].at("details"))
            QVERIFY(!detail.contains("note"));
    }

    // Stored orders become synced with their server ids; refused ones keep
    // the reason and step aside; unanswered ones stay for the next upload.
    void answersMarkEachOrderOnItsOwn() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        for (int n = 0; n < 4; ++n)
            storeSale(db, n);
        const UploadBatch batch = blockOn(ledger.takeBatch(3, kNow));
        QCOMPARE(batch.entries.size(), size_t(3));
        std::vector<UploadResult> results{stored(batch.entries[0].key, 901),
                                          refused(batch.entries[1].key, QStringLiteral("Unknown product.")),
                                          stored(QStringLiteral("not-ours"), 5)};
        QCOMPARE(blockOn(ledger.record(batch, results, kNow)), 2);

        QCOMPARE(scalar(db, "SELECT is_synced FROM orders WHERE id = ?", {batch.entries[0].orderId}).get<int>(), 1);
        QCOMPARE(scalar(db, "SELECT server_order_id FROM order_uploads WHERE order_id = ?", {batch.entries[0].orderId})
                     .get<int>(),
                 901);
        const auto refusedState = blockOn(ledger.stateOf(batch.entries[1].orderId));
        QVERIFY(refusedState && !refusedState->sent);
        QCOMPARE(refusedState->refusedReason, QStringLiteral("Unknown product."));
        QCOMPARE(blockOn(ledger.status()), (UploadStatus{2, 1, QStringLiteral("Unknown product.")}));

        // The next batch holds the unanswered order and the fourth, not the refused one.
        const UploadBatch next = blockOn(ledger.takeBatch(50, kNow));
        QCOMPARE(next.entries.size(), size_t(2));
        QCOMPARE(next.entries[0].orderId, batch.entries[2].orderId);
        QVERIFY(next.entries[0].sentBefore);
        QVERIFY(!next.entries[1].sentBefore);

        // A request that never left: only the orders not sent before count as unsent again.
        blockOn(ledger.notDelivered(next));
        QVERIFY(blockOn(ledger.stateOf(next.entries[0].orderId))->sent);
        QVERIFY(!blockOn(ledger.stateOf(next.entries[1].orderId))->sent);

        // Sent again on request, with the key it had.
        QCOMPARE(blockOn(ledger.sendRefusedAgain()), 1);
        const UploadBatch retried = blockOn(ledger.takeBatch(50, kNow));
        QCOMPARE(retried.entries.front().orderId, batch.entries[1].orderId);
        QCOMPARE(retried.entries.front().key, batch.entries[1].key);
    }

    // A stored line this till cannot read is never sent as a line without
    // its product: its order is held back as it is, marked, and counted
    // apart from the server's refusals; the other orders go.
    void anOrderWithAnUnreadableLineIsHeldBack_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("product not JSON") << "product_details" << "{\"id\": 1, \"name\"";
        QTest::newRow("product not an object") << "product_details" << "[1, 2]";
        QTest::newRow("product price of the wrong type") << "product_details" << "{\"id\": 1, \"price\": \"free\"}";
        QTest::newRow("product missing its id") << "product_details" << "{\"name\": \"Tea\", \"id\": null, \"price\": []}";
    }
    void anOrderWithAnUnreadableLineIsHeldBack() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        const qint64 broken = storeSale(db, 1, 2, QStringLiteral("2026-12-16 09:00:00"));
        const qint64 fine = storeSale(db, 2, 1, QStringLiteral("2026-12-16 09:05:00"));
        const qint64 line = scalar(db, "SELECT max(id) FROM order_details WHERE order_id = ?", {broken}).get<qint64>();
        blockOn(db.execute("UPDATE order_details SET " + column.toStdString() + " = ? WHERE id = ?",
                           {stored.toStdString(), line}));

        const UploadBatch batch = blockOn(ledger.takeBatch(50, kNow));
        QCOMPARE(batch.entries.size(), size_t(1));
        QCOMPARE(batch.entries[0].orderId, fine);
        for (const Json &order : batch.body.at("orders"))
            for (const Json &detail : order.at("details"))
                QVERIFY(detail.at("product_details").is_object());
        // Held back, not sent, and its line left exactly as it was.
        const auto state = blockOn(ledger.stateOf(broken));
        QVERIFY(state && !state->sent);
        QCOMPARE(scalar(db, "SELECT " + column.toStdString() + " FROM order_details WHERE id = ?", {line})
                     .get<std::string>(),
                 stored.toStdString());
        const UploadStatus status = blockOn(ledger.status());
        QCOMPARE(status.unreadable, qint64(1));
        QCOMPARE(status.refused, qint64(0));
        QVERIFY(status.firstRefusal.isEmpty());
        QCOMPARE(status.waiting, qint64(1)); // the order that went, until its answer
        QVERIFY(blockOn(ledger.takeBatch(50, kNow)).entries.front().orderId == fine);

        // Today's orders list it with the lines that can be read, marked;
        // the other order is read in full.
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        blockOn(orders.getTodayOrders());
        QCOMPARE(orders.todayOrderList().size(), size_t(2));
        QCOMPARE(orders.todayUnreadableOrders(), (std::set<qint64>{broken}));
        int linesOfBroken = 0;
        for (const OrderDetailsModel &detail : orders.todayOrderDetailsList())
            linesOfBroken += detail.orderId == broken;
        QCOMPARE(linesOfBroken, 1);
        QCOMPARE(orders.todayOrderDetailsList().size(), size_t(2));
        // A read after a good one does not keep the stale rows of the last.
        blockOn(orders.fetchAllOrdersAndDetails());
        QCOMPARE(orders.unsentOrderList().size(), size_t(2));
        QCOMPARE(orders.unsentOrderDetailsList().size(), size_t(2));
    }

    // A full disk while the answer is written down marks nothing; the same
    // answer recorded later marks everything once.
    void fullDiskWhileMarkingLeavesNothingHalfMarked() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        for (int n = 0; n < 5; ++n)
            storeSale(db, n);
        const UploadBatch batch = blockOn(ledger.takeBatch(50, kNow));
        std::vector<UploadResult> results;
        for (const auto &entry : batch.entries)
            results.push_back(stored(entry.key, 1000 + entry.orderId));
        FullDiskVfs::setFull(true);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(ledger.record(batch, results, kNow)));
        FullDiskVfs::setFull(false);
        QVERIFY(FullDiskVfs::refusedWrites() > 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders WHERE is_synced = 1").get<int>(), 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads WHERE server_order_id IS NOT NULL").get<int>(), 0);
        QCOMPARE(scalar(db, "PRAGMA integrity_check").get<std::string>(), std::string("ok"));

        QCOMPARE(blockOn(ledger.record(batch, results, kNow)), 5);
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders o JOIN order_uploads u ON u.order_id = o.id "
                            "WHERE o.is_synced = 1 AND u.server_order_id = 1000 + o.id")
                     .get<int>(),
                 5);
        QCOMPARE(blockOn(ledger.status()).waiting, 0);
    }

    // The purge of old synced orders takes their upload records along.
    void purgeTakesUploadRecordsAlong() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        UploadLedger ledger(db);
        storeSale(db, 1, 1, QStringLiteral("2026-12-15 10:00:00"));
        storeSale(db, 2, 1, QStringLiteral("2026-12-15 11:00:00"));
        const UploadBatch batch = blockOn(ledger.takeBatch(1, kNow));
        QCOMPARE(blockOn(ledger.record(batch, {stored(batch.entries[0].key, 77)}, kNow)), 1);
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        blockOn(orders.fetchAllOrdersAndDetails());
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders").get<int>(), 1);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads").get<int>(), 1);
        QCOMPARE(blockOn(ledger.status()).waiting, 1);
    }
};

QTEST_GUILESS_MAIN(TstOrderUpload)
#include "tst_order_upload.moc"
