// Orders the counters upload: stored once per idempotency key, with their
// lines and bill, so that they join the history and bill pages.

#include "backend_store.h"
#include "seed_data.h"

#include <QCryptographicHash>

#include <cmath>
#include <cstdint>
#include <string>

namespace brimvale::backend {

namespace {

/// The next order id, above every order and every bill: a seeded store may
/// hold bills whose order is not among the history orders.
qint64 nextOrderId(SqliteDb &db) {
    // With two arguments, SQLite's max() gives NULL if either is NULL, so each empty table is
    // turned into 0 first. Orders up to 120 and bills up to 135 give 136; two empty tables give 1.
    auto query = db.prepare("SELECT max(coalesce((SELECT max(id) FROM orders), 0), "
                            "coalesce((SELECT max(order_id) FROM bills), 0))");
    return (query.step() ? query.integer(0) : 0) + 1;
}

// Gives the first free id only. historyForm() counts on from it, so the lines must be inserted
// before this is asked again.
qint64 nextLineId(SqliteDb &db) {
    auto query = db.prepare("SELECT coalesce(max(id), 0) FROM order_details");
    return (query.step() ? query.integer(0) : 0) + 1;
}

/// Two amounts of the same order: equal to the cent.
bool sameAmount(double a, double b) {
    return cents(a) == cents(b);
}

QString sha256Hex(const std::string &text) {
    // The digest is 64 lowercase hex digits, plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex());
}

/// `value` in the form two sendings of the same order share: members sorted
/// by name, null members left out (the upload reads them as absent), whole
/// reals as integers (2.0 as 2).
nlohmann::json canonical(const Json &value) {
    switch (value.type()) {
    case Json::value_t::object: {
        // nlohmann::json keeps its members in a sorted map, and that is what puts them in name
        // order. The return type therefore matters to the digest.
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!it->is_null())
                out[it.key()] = canonical(*it);
        return out;
    }
    case Json::value_t::array: {
        // Order and nulls are kept in an array, unlike in an object, because a position carries
        // meaning: [1,null] and [1] give different digests.
        nlohmann::json out = nlohmann::json::array();
        for (const Json &item : value)
            out.push_back(canonical(item));
        return out;
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // Finiteness is tested first because converting an infinity or NaN to an integer is
        // undefined. The bound lies below 2^53, about 9.007e15, where a double still holds each
        // whole number exactly. So 2.0 becomes 2, the same text as an integer 2, while 2.5 stays
        // as it is.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9e15)
            return qint64(number);
        return number;
    }
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>();
    // Reached by a null inside an array or a null passed in directly; null members of an object
    // are dropped before the call.
    default:
        return nullptr;
    }
}

/// The digest kept with an idempotency key: SHA-256 of the order's canonical
/// form, so that the same order sent again matches however its members are
/// ordered or its whole amounts written.
QString digestOf(const Json &order) {
    return sha256Hex(canonical(order).dump());
}

/// The digest an older store kept: of the order's text as sent.
QString sentTextDigestOf(const Json &order) {
    // Used for comparison only, so that a retry still matches a row kept in this older way. New
    // rows are written with digestOf().
    return sha256Hex(order.dump());
}

/// The uploaded order in the history form insertOrder() takes, with new ids.
Json historyForm(const UploadedOrder &upload, qint64 orderId, qint64 firstLineId) {
    const Json &sent = upload.order;
    Json out;
    out["id"] = orderId;
    // The amount is the one already held in the upload, so the order row and the uploaded_orders
    // row get the same figure.
    out["order_amount"] = upload.orderAmount;
    // A member that was not sent becomes an explicit null, which insertOrder() stores just like an
    // absent one.
    for (const char *key : {"total_tax_amount", "customer_name", "customer_phone", "total_variant_amount"})
        out[key] = sent.value(key, Json());
    Json details = Json::array();
    qint64 lineId = firstLineId;
    // The details, and the product_id and quantity of each line, are required: at() throws when
    // one is missing. The other members of a line default to null.
    for (const Json &line : sent.at("details")) {
        Json row;
        // Line ids run on without gaps: with firstLineId 501, three lines get 501, 502 and 503.
        row["id"] = lineId++;
        row["product_id"] = line.at("product_id");
        row["product_details"] = line.value("product_details", Json());
        row["discount_on_product"] = line.value("discount_on_product", Json());
        row["quantity"] = line.at("quantity");
        row["tax_amount"] = line.value("tax_amount", Json());
        const Json variants = line.value("variants", Json());
        // Absent or null variants are stored as an empty list, so a reader of the history finds an
        // array here.
        row["variants"] = variants.is_null() ? Json::array() : variants;
        row["variants_price"] = line.value("variants_price", Json());
        details.push_back(std::move(row));
    }
    // Counted from the lines built above, not taken from the sent order, so it agrees with the
    // rows stored.
    out["details_count"] = qint64(details.size());
    out["created_at"] = text(createdAtText(upload.receivedAt, orderId));
    out["details"] = std::move(details);
    return out;
}

} // namespace

UploadOutcome BackendStore::storeUploadedOrder(const UploadedOrder &upload) {
    UploadOutcome out;
    // Opened before the key is looked up, so that the lookup, the new ids and the inserts form one
    // unit. Any return or exception before commit() rolls everything back.
    Transaction transaction(m_db);
    auto known = m_db.prepare("SELECT order_id, local_id, order_amount, body_digest FROM uploaded_orders "
                              "WHERE idempotency_key = ?");
    known.bind(1, upload.idempotencyKey);
    if (known.step()) {
        const QString kept = known.text(3);
        // A known key is either a retry or a misuse. The local id and amount are compared first,
        // then the digest in both its forms. If all agree, the id given the first time is returned
        // and the order is not stored twice.
        if (known.optInteger(1) != upload.localId || !sameAmount(known.real(2), upload.orderAmount))
            out.refusal = QStringLiteral("The idempotency key was used for another order.");
        else if (kept != digestOf(upload.order) && kept != sentTextDigestOf(upload.order))
            out.refusal = QStringLiteral(
                "The idempotency key was used for an order with other lines or details.");
        else
            out.orderId = known.integer(0);
        return out; // nothing was written
    }

    // Both ids are the highest stored plus one, so they have to be read before insertOrder() adds
    // its rows.
    const qint64 orderId = nextOrderId(m_db);
    const Json order = historyForm(upload, orderId, nextLineId(m_db));
    const qint64 createdEpoch = upload.receivedAt.toSecsSinceEpoch();
    insertOrder(order, createdEpoch);
    // An order gets either a bill or a voided_orders row. A voided one thus appears in the history
    // with its voided_at, but not among the bills.
    if (!upload.voided) {
        insertBill(billOf(order), createdEpoch);
    } else {
        const Json &payment = upload.order.at("payment");
        // The reason is optional, and anything other than a string is stored as NULL. voided_at is
        // required: if it is missing, at() throws and the order row already inserted is rolled
        // back.
        const Json reason = payment.value("void_reason", Json());
        m_db.prepare("INSERT OR REPLACE INTO voided_orders (order_id, voided_at, reason) VALUES (?, ?, ?)")
            .bind(1, orderId)
            .bind(2, qtext(payment.at("voided_at")))
            .bind(3, reason.is_string() ? std::optional(qtext(reason)) : std::nullopt)
            .run();
    }
    // A plain INSERT, unlike the REPLACE used for the order: the record of a key is what retries
    // are checked against and is not to be overwritten. The digest stored is the canonical one.
    m_db.prepare("INSERT INTO uploaded_orders (idempotency_key, order_id, user_id, local_id, order_amount, "
                 "body_digest, voided, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, upload.idempotencyKey)
        .bind(2, orderId)
        .bind(3, upload.userId)
        .bind(4, upload.localId)
        .bind(5, upload.orderAmount)
        .bind(6, digestOf(upload.order))
        .bind(7, upload.voided ? 1 : 0)
        .bind(8, upload.receivedAt.toUTC().toString(Qt::ISODateWithMs))
        .run();
    // The id is put in the outcome after the commit, so a commit that throws does not report an
    // order as stored.
    transaction.commit();
    out.orderId = orderId;
    return out;
}

Json BackendStore::uploadedOrders() {
    Json out = Json::array();
    // The voided column tells only how the order was uploaded. storeUploadedVoid() leaves it alone
    // and adds a voided_orders row, so both have to be looked at. The lines are counted from
    // order_details on each call.
    auto query = m_db.prepare("SELECT idempotency_key, order_id, local_id, order_amount, "
                              "(SELECT count(*) FROM order_details WHERE order_details.order_id = "
                              "uploaded_orders.order_id), voided OR EXISTS (SELECT 1 FROM voided_orders v "
                              "WHERE v.order_id = uploaded_orders.order_id) "
                              "FROM uploaded_orders ORDER BY order_id");
    while (query.step()) {
        Json row;
        row["idempotency_key"] = text(query.text(0));
        row["order_id"] = query.integer(1);
        row["local_id"] = query.optInteger(2) ? Json(*query.optInteger(2)) : Json(nullptr);
        row["order_amount"] = realOrNull(query.optReal(3));
        row["line_count"] = query.integer(4);
        row["voided"] = query.integer(5) != 0;
        out.push_back(std::move(row));
    }
    return out;
}

UploadOutcome BackendStore::storeUploadedVoid(const UploadedVoid &voided) {
    UploadOutcome out;
    Transaction transaction(m_db);
    // Covers the whole void as sent, so a retry with the same key must also agree in its content.
    const QString digest = digestOf(voided.sent);
    auto known = m_db.prepare("SELECT order_id, body_digest FROM uploaded_voids WHERE idempotency_key = ?");
    known.bind(1, voided.idempotencyKey);
    // Retries are answered before the other checks, so a repeated void gets its first answer back
    // without being judged again.
    if (known.step()) {
        if (known.text(1) != digest)
            out.refusal = QStringLiteral("The idempotency key was used for another void.");
        else
            out.orderId = known.integer(0);
        return out; // nothing was written
    }
    // Orders and voids are kept in separate tables, so a key already used by an order has to be
    // looked for explicitly.
    auto asOrder = m_db.prepare("SELECT 1 FROM uploaded_orders WHERE idempotency_key = ?");
    asOrder.bind(1, voided.idempotencyKey);
    if (asOrder.step()) {
        out.refusal = QStringLiteral("The idempotency key was used for an order.");
        return out;
    }
    auto order = m_db.prepare("SELECT order_id, local_id FROM uploaded_orders WHERE idempotency_key = ?");
    order.bind(1, voided.orderKey);
    if (!order.step()) {
        out.refusal = QStringLiteral("The order key names no uploaded order.");
        return out;
    }
    // The order is named twice, by key and by local id, and both must agree. An order stored
    // without a local id matches no actual number and is refused.
    if (order.optInteger(1) != voided.localId) {
        out.refusal = QStringLiteral("The local id is not that of the order the order key names.");
        return out;
    }
    const qint64 orderId = order.integer(0);
    // A sale voided once stays voided as it was first told.
    m_db.prepare("INSERT OR IGNORE INTO voided_orders (order_id, voided_at, reason) VALUES (?, ?, ?)")
        .bind(1, orderId)
        .bind(2, voided.voidedAt)
        .bind(3, voided.reason)
        .run();
    // Takes the sale off the bill pages while its order stays in the history. The order row also
    // keeps its id in use, so nextOrderId() does not hand it out again. If the bill is already
    // gone, this deletes nothing and is no error.
    m_db.prepare("DELETE FROM bills WHERE order_id = ?").bind(1, orderId).run();
    // Each accepted void is recorded under its own key, even when the order was voided before, so
    // that its retry is recognised too.
    m_db.prepare("INSERT INTO uploaded_voids (idempotency_key, order_key, order_id, local_id, body_digest, "
                 "received_at) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, voided.idempotencyKey)
        .bind(2, voided.orderKey)
        .bind(3, orderId)
        .bind(4, voided.localId)
        .bind(5, digest)
        .bind(6, voided.receivedAt.toUTC().toString(Qt::ISODateWithMs))
        .run();
    transaction.commit();
    out.orderId = orderId;
    return out;
}

Json BackendStore::uploadedVoids() {
    Json out = Json::array();
    // The time and reason come from voided_orders, which keeps the first void. Two voids of one
    // order therefore show the same pair. The LEFT JOIN keeps a void listed even without such a
    // row, with both members null.
    auto query =
        m_db.prepare("SELECT u.idempotency_key, u.order_key, u.order_id, u.local_id, v.voided_at, v.reason "
                     "FROM uploaded_voids u LEFT JOIN voided_orders v ON v.order_id = u.order_id "
                     "ORDER BY u.idempotency_key");
    while (query.step()) {
        Json row;
        row["idempotency_key"] = text(query.text(0));
        row["order_key"] = text(query.text(1));
        row["order_id"] = query.integer(2);
        row["local_id"] = query.integer(3);
        row["voided_at"] = textOrNull(query.optText(4));
        row["reason"] = textOrNull(query.optText(5));
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace brimvale::backend
