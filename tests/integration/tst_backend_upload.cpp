// The development back-end's order upload: the offer in the configuration,
// one result per order, each key stored once, the answer lost after the
// order was stored, and voids of uploaded sales stored once per key.

#include "../support/backend_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QUuid>
#include <QtTest>
#include <sqlite3.h>

using namespace brimvale::test;

namespace {

const QString kUpload = QStringLiteral("/api/v1/pos-system/customer/order/upload");
const QString kConfig = QStringLiteral("/api/v1/config");
const QString kBills = QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=500&offset=1");
const QString kHistory =
    QStringLiteral("/api/v1/pos-system/customer/order/history-orders?limit=500&offset=1");
const QString kKeyTaken = QStringLiteral("The idempotency key was used for another order.");
const QString kKeyReused = QStringLiteral("The idempotency key was used for an order with other lines or details.");

/// Few history orders and more bills: a bill may belong to no history order.
const QStringList kSmallSeed = {QStringLiteral("--seed-products"),     QStringLiteral("6"),
                                QStringLiteral("--seed-categories"),   QStringLiteral("2"),
                                QStringLiteral("--seed-history"),      QStringLiteral("4"),
                                QStringLiteral("--seed-bills"),        QStringLiteral("9"),
                                QStringLiteral("--seed-reservations"), QStringLiteral("0")};

QString newKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// A paid sale of two lines as the counter sends it; the second line's
/// product id comes as a text, as an older catalogue answer may hold it.
Json sale(const QString &key, qint64 localId = 1, double amount = 11.2) {
    static const Json kSale = Json::parse(R"({
      "idempotency_key": "", "local_id": 0, "order_amount": 0, "total_tax_amount": "0.53",
      "customer_name": "Ava Thompson", "customer_phone": "", "total_variant_amount": 0.8,
      "order_date": "2025-03-05 12:30:00",
      "details": [
        {"product_id": 3, "product_details": {"id": 3, "name": "Flat White", "price": 3.2, "tax": 5},
         "discount_on_product": 0, "quantity": 2, "tax_amount": 0.16, "variants_price": "0.8",
         "variants": [{"attribute_name": "Milk",
                       "selected_variants": [{"variant": "Oat", "additional_price": 0.4}]}]},
        {"product_id": "5", "product_details": {"id": 5, "name": "Brownie", "price": 2, "tax": 5},
         "discount_on_product": 0, "quantity": 1, "tax_amount": 0.1, "variants": [], "variants_price": "0.0"}],
      "payment": {"method": "cash", "tendered": 20, "change_due": 8.8, "receipt_number": 1,
                  "created_at": "2025-03-05T12:30:00+00:00", "voided_at": null, "void_reason": null}})");
    Json order = kSale;
    order["idempotency_key"] = key.toStdString();
    order["local_id"] = localId;
    order["order_amount"] = amount;
    return order;
}

/// `order` with the member at `pointer` set to the JSON text `value`, or
/// removed when `value` is empty.
Json changed(Json order, const QString &pointer, const QByteArray &value) {
    const Json::json_pointer at(pointer.toStdString());
    if (value.isEmpty() && order.at(at.parent_pointer()).is_array())
        order.at(at.parent_pointer()).erase(std::stoul(at.back()));
    else if (value.isEmpty())
        order.at(at.parent_pointer()).erase(at.back());
    else
        order[at] = Json::parse(value.constBegin(), value.constEnd());
    return order;
}

/// The order id of a "stored" result; 0 for anything else.
qint64 storedId(const Json &result) {
    const Json id = result.is_object() ? result.value("order_id", Json()) : Json();
    return id.is_number_integer() ? id.get<qint64>() : 0;
}

Json stored(const Json &order, qint64 orderId) {
    return {{"idempotency_key", order.at("idempotency_key")}, {"status", "stored"}, {"order_id", orderId}};
}

} // namespace

class TestBackendUpload final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void cleanupTestCase() { QCOMPARE(m_backend.stop(), 0); }

    void capability_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("switchTo"); // -1: left as started
        QTest::addColumn<bool>("offered");
        const QStringList noUpload = {QStringLiteral("--no-order-upload")};
        QTest::newRow("offered from the start") << QStringList() << -1 << true;
        QTest::newRow("switched off") << QStringList() << 0 << false;
        QTest::newRow("--no-order-upload") << noUpload << -1 << false;
        QTest::newRow("--no-order-upload, switched on") << noUpload << 1 << true;
        QTest::newRow("--no-upload-voids") << QStringList{QStringLiteral("--no-upload-voids")} << -1 << true;
    }

    /// Offered, the configuration announces the call last and the call takes
    /// orders; withdrawn, its path is as unknown as any other.
    void capability() {
        QFETCH(QStringList, arguments);
        QFETCH(int, switchTo);
        QFETCH(bool, offered);
        BackendProcess backend(kSmallSeed + arguments);
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        if (switchTo >= 0)
            QVERIFY(backend.setOrderUpload(switchTo == 1));
        QCOMPARE(backend.orderUploadOffered(), offered);

        Json config = backend.get(kConfig).json();
        QCOMPARE(config.contains("pos_order_upload"), offered);
        if (offered) {
            QCOMPARE(keysOf(config).constLast(), QStringLiteral("pos_order_upload"));
            Json offer = {{"path", kUpload.toStdString()}, {"max_batch", 50}};
            if (!arguments.contains(QStringLiteral("--no-upload-voids")))
                offer["voids"] = true;
            QCOMPARE(config["pos_order_upload"], offer);
        }

        const QString token = backend.login();
        const Json order = sale(newKey());
        const HttpResult result = backend.post(kUpload, {{"orders", Json::array({order})}}, token);
        const HttpResult byGet = backend.get(kUpload, token);
        if (offered) {
            QCOMPARE(result.status, 200);
            QCOMPARE(result.json()["results"][0]["status"], Json("stored"));
            QCOMPARE(byGet.status, 405);
        } else {
            const Json unknown = {
                {"errors",
                 {{{"code", "not-found"},
                   {"message", "The route /api/v1/pos-system/customer/order/upload could not be found."}}}}};
            QCOMPARE(result.status, 404);
            QCOMPARE(result.json(), unknown);
            QCOMPARE(byGet.status, 404);
        }
        QCOMPARE(backend.uploadedOrders().size(), std::size_t(offered ? 1 : 0));
    }

    void storedOrderJoinsHistoryAndBills_data() {
        QTest::addColumn<bool>("voided");
        QTest::newRow("paid") << false;
        QTest::newRow("voided at the counter") << true;
    }

    /// The order comes first on the history page with its lines; its bill
    /// comes first on the bill page unless the sale was voided. Its id is
    /// new to both.
    void storedOrderJoinsHistoryAndBills() {
        QFETCH(bool, voided);
        Json historyBefore = m_backend.get(kHistory, m_token).json();
        Json billsBefore = m_backend.get(kBills, m_token).json();
        QSet<qint64> taken;
        for (const Json &order : historyBefore["orders"])
            taken.insert(order["id"].get<qint64>());
        for (const Json &bill : billsBefore["bills"])
            taken.insert(bill["order_id"].get<qint64>());

        Json order = sale(newKey(), 41);
        if (voided) {
            order["payment"]["voided_at"] = "2025-03-05T12:31:00+00:00";
            order["payment"]["void_reason"] = "Customer left";
        }
        Json results = upload(Json::array({order}));
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(results[0]["status"], Json("stored"));
        const qint64 orderId = storedId(results[0]);
        QVERIFY2(!taken.contains(orderId), qPrintable(QString::number(orderId)));

        Json history = m_backend.get(kHistory, m_token).json();
        QCOMPARE(history["total_size"], Json(historyBefore["total_size"].get<qint64>() + 1));
        Json &first = history["orders"][0];
        QCOMPARE(first["id"], Json(orderId));
        for (const char *key : {"order_amount", "total_tax_amount", "customer_name", "total_variant_amount"})
            QCOMPARE(first[key], order[key]);
        QCOMPARE(first["details_count"], Json(2));
        QVERIFY(isIsoDateTime(first["created_at"]));
        QCOMPARE(first["details"].size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i) {
            const Json &line = first["details"][i];
            QCOMPARE(line["order_id"], Json(orderId));
            QCOMPARE(line["product_id"], order["details"][i]["product_details"]["id"]);
            for (const char *key :
                 {"product_details", "quantity", "tax_amount", "variants", "variants_price"})
                QCOMPARE(line[key], order["details"][i][key]);
        }

        Json bills = m_backend.get(kBills, m_token).json();
        QCOMPARE(bills["total_size"], Json(billsBefore["total_size"].get<qint64>() + (voided ? 0 : 1)));
        QCOMPARE(bills["bills"][0]["order_id"] == Json(orderId), !voided);
        if (!voided)
            QCOMPARE(bills["bills"][0]["order_amount"], order["order_amount"]);

        Json entry = uploadOf(order);
        QCOMPARE(entry["order_id"], Json(orderId));
        QCOMPARE(entry["local_id"], Json(41));
        QCOMPARE(entry["line_count"], Json(2));
        QCOMPARE(entry["voided"], Json(voided));
    }

    void repeatedKey_data() {
        QTest::addColumn<bool>("sameCall");
        QTest::newRow("in a later call") << false;
        QTest::newRow("in the same call") << true;
    }

    /// A key seen before answers its first order id and stores nothing more.
    void repeatedKey() {
        QFETCH(bool, sameCall);
        const qint64 historyBefore = historySize();
        const Json order = sale(newKey(), 7);
        Json results = upload(sameCall ? Json::array({order, order}) : Json::array({order}));
        const qint64 orderId = storedId(results[0]);
        if (!sameCall)
            results.push_back(upload(Json::array({order}))[0]);
        QCOMPARE(results, Json({stored(order, orderId), stored(order, orderId)}));
        QCOMPARE(historySize(), historyBefore + 1);
        QCOMPARE(uploadOf(order)["order_id"], Json(orderId));
    }

    void keyUsedForAnotherOrder_data() {
        QTest::addColumn<QString>("member");   // a JSON pointer into the order
        QTest::addColumn<QByteArray>("value"); // empty: the member is left out
        QTest::addColumn<QString>("reason");
        QTest::newRow("another amount") << QStringLiteral("/order_amount") << QByteArray("11.3") << kKeyTaken;
        QTest::newRow("another local id") << QStringLiteral("/local_id") << QByteArray("8") << kKeyTaken;
        const auto otherContents = [](const char *name, const char *member, const QByteArray &value) {
            QTest::newRow(name) << QString::fromLatin1(member) << value << kKeyReused;
        };
        otherContents("another quantity on a line", "/details/1/quantity", "3");
        otherContents("another product on a line", "/details/0/product_id", "4");
        otherContents("a line less", "/details/1", "");
        otherContents("a line more", "/details/2", R"({"product_id": 6, "quantity": 1})");
        otherContents("another variant", "/details/0/variants/0/selected_variants/0/variant", R"("Soy")");
        otherContents("another line tax", "/details/0/tax_amount", "0.17");
        otherContents("another customer", "/customer_name", R"("Noah Williams")");
        otherContents("voided since", "/payment/voided_at", R"("2025-03-05T12:31:00+00:00")");
        otherContents("a note added", "/note", R"("no onions")");
    }

    /// A key sent again with an order that differs from the stored one in
    /// anything is refused with the reason, and nothing is stored.
    void keyUsedForAnotherOrder() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        QFETCH(QString, reason);
        const Json order = sale(newKey(), 7);
        const qint64 orderId = storedId(upload(Json::array({order}))[0]);
        QVERIFY(orderId > 0);
        const qint64 historyBefore = historySize();
        Json results = upload(Json::array({changed(order, member, value)}));
        const Json refused = {{"idempotency_key", order["idempotency_key"]},
                              {"status", "refused"},
                              {"reason", reason.toStdString()}};
        QCOMPARE(results, Json::array({refused}));
        QCOMPARE(historySize(), historyBefore);
        Json entry = uploadOf(order);
        QCOMPARE(entry["order_id"], Json(orderId));
        QCOMPARE(entry["order_amount"], order["order_amount"]);
    }

    void sameOrderInAnotherForm_data() {
        QTest::addColumn<QByteArray>("form"); // "reordered", or a JSON pointer and its new value
        QTest::newRow("members in another order") << QByteArray("reordered");
        QTest::newRow("whole amount as a real") << QByteArray("/payment/tendered=20.0");
        QTest::newRow("whole line discount as a real") << QByteArray("/details/0/discount_on_product=0.0");
        QTest::newRow("product id as a text") << QByteArray(R"(/details/0/product_id="3")");
        QTest::newRow("null member left out") << QByteArray("/payment/void_reason=");
    }

    /// The same order written another way is the same order: the repeat is
    /// answered with the first order id and stores nothing.
    void sameOrderInAnotherForm() {
        QFETCH(QByteArray, form);
        const Json order = sale(newKey(), 12);
        const qint64 orderId = storedId(upload(Json::array({order}))[0]);
        QVERIFY(orderId > 0);
        Json again;
        if (form == "reordered") {
            again = Json::object();
            for (auto it = order.crbegin(); it != order.crend(); ++it)
                again[it.key()] = it.value();
            QVERIFY(again.dump() != order.dump());
        } else {
            const qsizetype equals = form.indexOf('=');
            again = changed(order, QString::fromLatin1(form.left(equals)), form.mid(equals + 1));
        }
        const qint64 historyBefore = historySize();
        QCOMPARE(upload(Json::array({again})), Json::array({stored(order, orderId)}));
        QCOMPARE(historySize(), historyBefore);
    }

    /// A store written before the digest was canonical kept the digest of the
    /// order's text: the same order still answers its first id there, and one
    /// with other lines is still refused.
    void keyKeptByAnOlderStore() {
        QTemporaryDir dir;
        Json order = sale(newKey(), 21);
        order["details"][1]["product_id"] = 5; // as the back-end keeps it
        const auto send = [](const BackendProcess &backend, const QString &token, const Json &sent) {
            const Json body = backend.post(kUpload, {{"orders", Json::array({sent})}}, token).json();
            return body.is_object() ? body.value("results", Json()) : Json();
        };
        qint64 orderId = 0;
        {
            BackendProcess first(kSmallSeed, dir.path());
            QVERIFY2(first.start(), qPrintable(first.errorString()));
            orderId = storedId(send(first, first.login(), order)[0]);
            QVERIFY(orderId > 0);
            QCOMPARE(first.stop(), 0);
        }
        const QByteArray oldDigest =
            QCryptographicHash::hash(QByteArray::fromStdString(order.dump()), QCryptographicHash::Sha256).toHex();
        {
            sqlite3 *db = nullptr;
            const QByteArray file = QDir(dir.path()).filePath(QStringLiteral("brimvale-backend.sqlite")).toUtf8();
            QCOMPARE(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            const std::string sql = "UPDATE uploaded_orders SET body_digest = '" + oldDigest.toStdString() +
                                    "' WHERE idempotency_key = '" + order["idempotency_key"].get<std::string>() +
                                    "'";
            const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            const int changes = sqlite3_changes(db);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
            QCOMPARE(changes, 1);
        }
        BackendProcess again({}, dir.path());
        QVERIFY2(again.start(), qPrintable(again.errorString()));
        const QString token = again.login();
        QCOMPARE(send(again, token, order), Json::array({stored(order, orderId)}));
        const Json refused = {{"idempotency_key", order["idempotency_key"]},
                              {"status", "refused"},
                              {"reason", kKeyReused.toStdString()}};
        QCOMPARE(send(again, token, changed(order, QStringLiteral("/details/1/quantity"), "3")),
                 Json::array({refused}));
        QCOMPARE(again.stop(), 0);
    }

    void badOrderAmongGoodOnes_data() {
        QTest::addColumn<QString>("member");   // a JSON pointer into the order
        QTest::addColumn<QByteArray>("value"); // empty: the member is left out
        QTest::addColumn<QString>("reason");
        const auto row = [](const char *name, const char *member, const QByteArray &value,
                            const char *reason) {
            QTest::newRow(name) << QString::fromLatin1(member) << value << QString::fromLatin1(reason);
        };
        row("not an object", "", "42", "The order must be a JSON object.");
        row("no key", "/idempotency_key", "", "The idempotency key field is required.");
        row("blank key", "/idempotency_key", R"("  ")", "The idempotency key field is required.");
        row("key of 101 characters", "/idempotency_key", '"' + QByteArray(101, 'k') + '"',
            "The idempotency key must not be greater than 100 characters.");
        row("local id as text", "/local_id", R"("7")", "The local id must be an integer.");
        row("no amount", "/order_amount", "", "The order amount field is required.");
        row("amount as text", "/order_amount", R"("11.20")", "The order amount must be a number.");
        row("negative amount", "/order_amount", "-0.01", "The order amount must be at least 0.");
        row("customer name a number", "/customer_name", "5", "The customer name must be a string.");
        row("no lines", "/details", "[]", "The details must have at least one line.");
        row("lines not a list", "/details", "{}", "The details must be an array.");
        row("line not an object", "/details/1", "3", "The details.1 must be an object.");
        row("no quantity", "/details/1/quantity", "", "The details.1.quantity field is required.");
        row("quantity 0", "/details/1/quantity", "0", "The details.1.quantity must be at least 1.");
        row("quantity 1.5", "/details/0/quantity", "1.5", "The details.0.quantity must be an integer.");
        row("product id a name", "/details/0/product_id", R"("latte")",
            "The details.0.product id must be an integer.");
        row("payment a text", "/payment", R"("cash")", "The payment must be an object.");
        row("voided at a number", "/payment/voided_at", "1", "The payment.voided at must be a string.");
    }

    /// Only the bad order is refused, with its problem; the others are
    /// stored, and its key stays free for the order when it comes right.
    void badOrderAmongGoodOnes() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        QFETCH(QString, reason);
        const Json before = sale(newKey(), 1);
        const Json good = sale(newKey(), 2);
        const Json bad = changed(good, member, value);
        const Json after = sale(newKey(), 3);
        const Json sentKey = bad.is_object() ? bad.value("idempotency_key", Json()) : Json();

        Json results = upload(Json::array({before, bad, after}));
        QCOMPARE(results.size(), std::size_t(3));
        QCOMPARE(results[0], stored(before, storedId(results[0])));
        QCOMPARE(results[1], Json({{"idempotency_key", sentKey.is_string() ? sentKey : Json()},
                                   {"status", "refused"},
                                   {"reason", reason.toStdString()}}));
        QCOMPARE(results[2], stored(after, storedId(results[2])));
        QVERIFY(results[0]["order_id"] != results[2]["order_id"]);
        QVERIFY(!uploadOf(before).is_null());
        QVERIFY(!uploadOf(after).is_null());
        QVERIFY(uploadOf(good).is_null());

        QCOMPARE(upload(Json::array({good}))[0]["status"], Json("stored"));
    }

    void acceptedForms_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("whole amount") << QStringLiteral("/order_amount") << QByteArray("12");
        QTest::newRow("amount 0") << QStringLiteral("/order_amount") << QByteArray("0");
        QTest::newRow("product id as a whole real")
            << QStringLiteral("/details/0/product_id") << QByteArray("3.0");
        QTest::newRow("key of 100 characters")
            << QStringLiteral("/idempotency_key") << '"' + QByteArray(100, 'k') + '"';
        QTest::newRow("texts null") << QStringLiteral("/customer_phone") << QByteArray("null");
        QTest::newRow("no variant amount") << QStringLiteral("/total_variant_amount") << QByteArray();
        QTest::newRow("no variants") << QStringLiteral("/details/0/variants") << QByteArray();
        QTest::newRow("no payment") << QStringLiteral("/payment") << QByteArray("null");
    }

    /// Forms a counter may send that must not be refused.
    void acceptedForms() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        const Json order = changed(sale(newKey()), member, value);
        Json results = upload(Json::array({order}));
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(results[0], stored(order, storedId(results[0])));
        QCOMPARE(uploadOf(order)["order_id"], results[0]["order_id"]);
    }

    void missingToken_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << QString(); // "Bearer null"
        QTest::newRow("unknown token") << QStringLiteral("0123456789abcdef");
    }

    void missingToken() {
        QFETCH(QString, token);
        const std::size_t before = m_backend.uploadedOrders().size();
        const HttpResult result = m_backend.post(kUpload, {{"orders", Json::array({sale(newKey())})}}, token);
        QCOMPARE(result.status, 401);
        QCOMPARE(result.json(),
                 Json::parse(R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})"));
        QCOMPARE(m_backend.uploadedOrders().size(), before);
    }

    void wholeCall_data() {
        QTest::addColumn<QByteArray>("body"); // empty: {"orders": […]} of `count` sales
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code"); // of the error, for a 422
        QTest::newRow("not JSON") << QByteArray(R"({"orders": [)") << 0 << 422 << QStringLiteral("body");
        QTest::newRow("a list") << QByteArray("[]") << 0 << 422 << QStringLiteral("body");
        QTest::newRow("no orders") << QByteArray("{}") << 0 << 422 << QStringLiteral("orders");
        QTest::newRow("orders an object")
            << QByteArray(R"({"orders": {}})") << 0 << 422 << QStringLiteral("orders");
        QTest::newRow("no order") << QByteArray(R"({"orders": []})") << 0 << 200 << QString();
        QTest::newRow("50 orders") << QByteArray() << 50 << 200 << QString();
        QTest::newRow("51 orders") << QByteArray() << 51 << 422 << QStringLiteral("orders");
    }

    /// A call refused as a whole stores none of its orders; up to 50 are taken.
    void wholeCall() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(int, status);
        QFETCH(QString, code);
        if (body.isEmpty()) {
            Json orders = Json::array();
            for (int i = 0; i < count; ++i)
                orders.push_back(sale(newKey(), 100 + i));
            body = QByteArray::fromStdString(Json{{"orders", orders}}.dump());
        }
        const std::size_t before = m_backend.uploadedOrders().size();
        const HttpResult result = sendRequest(m_backend.request(kUpload, m_token), "POST", body);
        QCOMPARE(result.status, status);
        if (status == 422) {
            QCOMPARE(errorCodes(result.json()), QStringList{code});
            QCOMPARE(m_backend.uploadedOrders().size(), before);
            return;
        }
        Json results = result.json()["results"];
        QCOMPARE(results.size(), std::size_t(count));
        QSet<qint64> ids;
        for (const Json &entry : results) {
            QCOMPARE(entry["status"], Json("stored"));
            ids.insert(storedId(entry));
        }
        QCOMPARE(ids.size(), count);
        QCOMPARE(m_backend.uploadedOrders().size(), before + std::size_t(count));
    }

    void answerDropped_data() {
        QTest::addColumn<int>("ms");
        QTest::newRow("at once") << 0;
        QTest::newRow("after 400 ms") << 400;
    }

    /// The order is stored though no answer comes; sent again, it is
    /// answered with the same id and not stored twice. (The HTTP client
    /// itself sends a request again when the connection closes unanswered,
    /// so the fault stays until the first call has failed.)
    void answerDropped() {
        QFETCH(int, ms);
        QVERIFY(m_backend.addFault({{"path", "=" + kUpload.toStdString()}, {"kind", "drop"}, {"ms", ms}}));
        const qint64 historyBefore = historySize();
        const Json order = sale(newKey(), 9);
        QElapsedTimer clock;
        clock.start();
        const HttpResult lost = m_backend.post(kUpload, {{"orders", Json::array({order})}}, m_token);
        QVERIFY(clock.elapsed() >= ms);
        QCOMPARE(lost.status, 0);
        QCOMPARE(lost.error, QNetworkReply::RemoteHostClosedError);
        QVERIFY(lost.body.isEmpty());
        QVERIFY(m_backend.clearFaults());

        Json entry = uploadOf(order);
        QVERIFY(!entry.is_null());
        QCOMPARE(entry["line_count"], Json(2));
        QCOMPARE(historySize(), historyBefore + 1);

        QCOMPARE(upload(Json::array({order})), Json::array({stored(order, storedId(entry))}));
        QCOMPARE(historySize(), historyBefore + 1);
    }

    /// A void of an uploaded sale marks it voided on the history page and
    /// withdraws its bill; the same void again (in a later call or the same
    /// one) answers the same order id and stores nothing more.
    void aVoidIsStoredOncePerKey() {
        const Json order = sale(newKey(), 61);
        const qint64 orderId = storedId(upload(Json::array({order}))[0]);
        QVERIFY(orderId > 0);
        const qint64 billsBefore = m_backend.get(kBills, m_token).json()["total_size"].get<qint64>();
        const qint64 voidsBefore = qint64(m_backend.get(QStringLiteral("/__test/uploaded-voids")).json().size());
        const auto voidedInHistory = [this] {
            QSet<qint64> ids;
            const Json history = m_backend.get(kHistory, m_token).json();
            for (const Json &listed : history["orders"])
                if (listed.contains("voided_at"))
                    ids.insert(listed["id"].get<qint64>());
            return ids;
        };
        const QSet<qint64> voidedBefore = voidedInHistory();
        const Json theVoid = voidOf(order);
        QCOMPARE(upload(Json::array(), Json::array({theVoid, theVoid})),
                 Json::array({stored(theVoid, orderId), stored(theVoid, orderId)}));
        QCOMPARE(upload(Json::array(), Json::array({theVoid})), Json::array({stored(theVoid, orderId)}));
        QCOMPARE(qint64(m_backend.get(QStringLiteral("/__test/uploaded-voids")).json().size()), voidsBefore + 1);

        QCOMPARE(voidedInHistory(), QSet<qint64>(voidedBefore) << orderId);
        Json bills = m_backend.get(kBills, m_token).json();
        QCOMPARE(bills["total_size"], Json(billsBefore - 1));
        for (const Json &bill : bills["bills"])
            QVERIFY(bill["order_id"] != Json(orderId));
        QCOMPARE(uploadOf(order)["voided"], Json(true));

        // A sale and its void in one call: the sale first.
        const Json next = sale(newKey(), 62);
        const Json results = upload(Json::array({next}), Json::array({voidOf(next)}));
        QCOMPARE(results.size(), std::size_t(2));
        QCOMPARE(results[1], stored(voidOf(next), storedId(results[0])));
    }

    void aVoidThatCannotBeStored_data() {
        QTest::addColumn<QString>("member");   // a JSON pointer into the void
        QTest::addColumn<QByteArray>("value"); // empty: the member is left out
        QTest::addColumn<QString>("reason");
        QTest::newRow("key reused with another reason")
            << QStringLiteral("/reason") << QByteArray(R"("Other")")
            << QStringLiteral("The idempotency key was used for another void.");
        QTest::newRow("order key of no order") << QStringLiteral("/order_key") << QByteArray(R"("no-such-order")")
                                               << QStringLiteral("The order key names no uploaded order.");
        QTest::newRow("another local id") << QStringLiteral("/local_id") << QByteArray("64")
                                          << QStringLiteral("The local id is not that of the order the order key names.");
        QTest::newRow("no reason") << QStringLiteral("/reason") << QByteArray()
                                   << QStringLiteral("The reason field is required.");
        QTest::newRow("local id a text") << QStringLiteral("/local_id") << QByteArray(R"("63")")
                                         << QStringLiteral("The local id must be an integer.");
    }

    /// Refused with the reason, as its own result; nothing of it is stored
    /// and its sale stays as it was.
    void aVoidThatCannotBeStored() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        QFETCH(QString, reason);
        const Json order = sale(newKey(), 63);
        QVERIFY(storedId(upload(Json::array({order}))[0]) > 0);
        const Json good = voidOf(order);
        const bool reusesTheKey = reason.contains(QStringLiteral("another void"));
        if (reusesTheKey)
            QCOMPARE(upload(Json::array(), Json::array({good}))[0]["status"], Json("stored"));
        const qint64 voidsBefore = qint64(m_backend.get(QStringLiteral("/__test/uploaded-voids")).json().size());
        const Json bad = changed(good, member, value);
        const Json results = upload(Json::array(), Json::array({bad}));
        QCOMPARE(results, Json::array({{{"idempotency_key", good["idempotency_key"]},
                                        {"status", "refused"},
                                        {"reason", reason.toStdString()}}}));
        QCOMPARE(qint64(m_backend.get(QStringLiteral("/__test/uploaded-voids")).json().size()), voidsBefore);
        QCOMPARE(uploadOf(order)["voided"], Json(reusesTheKey));
    }

    /// A back-end that takes no voids refuses a call that carries them, and
    /// counts it, so a test can tell that a client never sent one.
    void voidsWhereNotTaken() {
        BackendProcess backend(kSmallSeed + QStringList{QStringLiteral("--no-upload-voids")});
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        const QString token = backend.login();
        const Json order = sale(newKey(), 71);
        QCOMPARE(backend.post(kUpload, {{"orders", Json::array({order})}}, token).status, 200);
        QCOMPARE(backend.state()["uploads_with_voids"], Json(0));
        const HttpResult result =
            backend.post(kUpload, {{"orders", Json::array()}, {"voids", Json::array({voidOf(order)})}}, token);
        QCOMPARE(result.status, 422);
        QCOMPARE(backend.state()["uploads_with_voids"], Json(1));
        QCOMPARE(backend.uploadedOrders()[0]["voided"], Json(false));
    }

private:
    /// A void of `order` as the counter sends it, with a new key.
    static Json voidOf(const Json &order) {
        static QHash<QString, QString> keys; // one void key per sale, so a repeat is the same void
        const QString sale = QString::fromStdString(order.at("idempotency_key").get<std::string>());
        if (!keys.contains(sale))
            keys.insert(sale, newKey());
        return {{"idempotency_key", keys.value(sale).toStdString()},
                {"order_key", order.at("idempotency_key")},
                {"local_id", order.at("local_id")},
                {"voided_at", "2025-03-05T12:40:00+00:00"},
                {"reason", "Wrong table"}};
    }

    /// Posts `orders` (and `voids`, when given) with the demo token; the "results" of a 200 answer.
    Json upload(const Json &orders, const Json &voids) {
        const HttpResult result = m_backend.post(kUpload, {{"orders", orders}, {"voids", voids}}, m_token);
        if (result.status != 200)
            qWarning() << "upload answered" << result.status << result.body;
        const Json body = result.json();
        return body.is_object() ? body.value("results", Json()) : Json();
    }

    /// Posts `orders` with the demo token; the "results" of a 200 answer.
    Json upload(const Json &orders) {
        const HttpResult result = m_backend.post(kUpload, {{"orders", orders}}, m_token);
        if (result.status != 200)
            qWarning() << "upload answered" << result.status << result.body;
        const Json body = result.json();
        return body.is_object() ? body.value("results", Json()) : Json();
    }

    qint64 historySize() { return m_backend.get(kHistory, m_token).json().value("total_size", qint64(-1)); }

    /// The back-end's record of `order`'s key; null when it holds none.
    Json uploadOf(const Json &order) {
        for (const Json &entry : m_backend.uploadedOrders())
            if (entry["idempotency_key"] == order.value("idempotency_key", Json()))
                return entry;
        return nullptr;
    }

    BackendProcess m_backend{kSmallSeed};
    QString m_token;
};

QTEST_GUILESS_MAIN(TestBackendUpload)
#include "tst_backend_upload.moc"
