// Orders, bills and reservations of the back-end store.

#include "backend_store.h"

namespace brimvale::backend {

namespace {

// The unnamed namespace gives this file its own copy, so it does not clash at link time with the
// function of the same name in the catalogue code.
std::optional<QString> optText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return qtext(*it);
}

std::optional<double> optReal(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<double>();
}

// A real is cut towards zero by get(), so 2.7 would be stored as 2. Absent and null members give
// nullopt, which is bound as NULL.
std::optional<qint64> optInt(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<qint64>();
}

// The result is valid JSON text in each case: an absent or null member gives the text "null", not
// SQL NULL. historyOrders() parses it back.
QString jsonText(const Json &object, const char *key) {
    return QString::fromStdString(object.value(key, Json()).dump());
}

Json intOrNull(const std::optional<qint64> &value) {
    return value ? Json(*value) : Json(nullptr);
}

// For statements without parameters whose first column is the count. COUNT(*) gives one row even
// on an empty table; the 0 covers a statement that gives none.
qint64 countRows(SqliteDb &db, const char *sql) {
    auto query = db.prepare(sql);
    return query.step() ? query.integer(0) : 0;
}

/// The orders and bills tables share the first eight columns of their API form.
constexpr auto kSummaryColumns = "order_amount, total_tax_amount, customer_name, customer_phone, "
                                 "total_variant_amount, details_count, created_at";

// Reads by position: the caller selects its id as column 0 and kSummaryColumns fills 1 to 7.
// Reordering that list means renumbering here. The id is named by idKey because orders call it
// "id" and bills "order_id".
Json summary(const Statement &row, const char *idKey) {
    Json out;
    out[idKey] = row.integer(0);
    // Read without a NULL test, because insertOrder() and insertBill() both refuse a row that has
    // no order_amount.
    out["order_amount"] = row.real(1);
    out["total_tax_amount"] = textOrNull(row.optText(2));
    out["customer_name"] = textOrNull(row.optText(3));
    out["customer_phone"] = textOrNull(row.optText(4));
    out["total_variant_amount"] = realOrNull(row.optReal(5));
    out["details_count"] = intOrNull(row.optInteger(6));
    out["created_at"] = text(row.text(7));
    return out;
}

} // namespace

// Writes the order row and then its lines, without a transaction of its own. A line that throws
// leaves the earlier rows in place unless the caller holds a Transaction, as storeUploadedOrder()
// does. createdEpoch is kept beside the created_at text so that pages can be sorted by number.
void BackendStore::insertOrder(const Json &order, qint64 createdEpoch) {
    const qint64 orderId = order.at("id").get<qint64>();
    m_db.prepare("INSERT OR REPLACE INTO orders (id, order_amount, total_tax_amount, customer_name, "
                 "customer_phone, "
                 "total_variant_amount, details_count, created_at, created_epoch) VALUES (?, ?, ?, ?, ?, ?, "
                 "?, ?, ?)")
        .bind(1, orderId)
        .bind(2, order.at("order_amount").get<double>())
        .bind(3, optText(order, "total_tax_amount"))
        .bind(4, optText(order, "customer_name"))
        .bind(5, optText(order, "customer_phone"))
        .bind(6, optReal(order, "total_variant_amount"))
        .bind(7, optInt(order, "details_count"))
        .bind(8, qtext(order.at("created_at")))
        .bind(9, createdEpoch)
        .run();
    // Prepared once and run again for each line, which saves compiling the SQL every time.
    auto line =
        m_db.prepare("INSERT OR REPLACE INTO order_details (id, order_id, product_id, product_details, "
                     "discount_on_product, quantity, tax_amount, variants, variants_price) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // An order without details gives an empty array, so the loop does nothing. Each line is tied
    // to orderId, whatever order id the detail itself may carry. All nine arguments are bound on
    // each pass, absent ones as NULL, so nothing carries over from the line before.
    for (const Json &detail : order.value("details", Json::array())) {
        line.bind(1, detail.at("id").get<qint64>())
            .bind(2, orderId)
            .bind(3, optInt(detail, "product_id"))
            .bind(4, jsonText(detail, "product_details"))
            .bind(5, optReal(detail, "discount_on_product"))
            .bind(6, optInt(detail, "quantity"))
            .bind(7, optReal(detail, "tax_amount"))
            .bind(8, jsonText(detail, "variants"))
            .bind(9, optText(detail, "variants_price"));
        line.run();
        // SQLite rejects new arguments on a statement that has been stepped and not reset, so
        // without this the second line would fail to bind.
        line.reset();
    }
}

// A bill is keyed by the id of its order and has no lines of its own. It keeps its own copy of the
// amounts and customer, so bills() needs no join with orders.
void BackendStore::insertBill(const Json &bill, qint64 createdEpoch) {
    m_db.prepare("INSERT OR REPLACE INTO bills (order_id, order_amount, total_tax_amount, customer_name, "
                 "customer_phone, total_variant_amount, details_count, created_at, created_epoch) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, bill.at("order_id").get<qint64>())
        .bind(2, bill.at("order_amount").get<double>())
        .bind(3, optText(bill, "total_tax_amount"))
        .bind(4, optText(bill, "customer_name"))
        .bind(5, optText(bill, "customer_phone"))
        .bind(6, optReal(bill, "total_variant_amount"))
        .bind(7, optInt(bill, "details_count"))
        .bind(8, qtext(bill.at("created_at")))
        .bind(9, createdEpoch)
        .run();
}

PageRows BackendStore::bills(qint64 limit, qint64 page) {
    PageRows out;
    // Counts the whole table, not the page, so the caller can work out how many pages there are.
    out.totalSize = countRows(m_db, "SELECT COUNT(*) FROM bills");
    // Many bills can share one second, so order_id breaks the tie. Without it, rows of equal time
    // could change places between two queries and be repeated or missed across pages. The text
    // joined in is a constant; the values are bound.
    const QByteArray sql = QByteArray("SELECT order_id, ") + kSummaryColumns +
                           " FROM bills ORDER BY created_epoch DESC, order_id DESC LIMIT ? OFFSET ?";
    auto query = m_db.prepare(sql.constData());
    // Pages count from 1: with a limit of 10, page 3 skips (3 - 1) * 10 = 20 rows. A page past the
    // end gives no rows but still the full totalSize.
    query.bind(1, limit).bind(2, (page - 1) * limit);
    while (query.step())
        out.rows.push_back(summary(query, "order_id"));
    return out;
}

PageRows BackendStore::historyOrders(qint64 limit, qint64 page) {
    PageRows out;
    // Voided orders are counted too: a void takes away the bill but leaves the order in the
    // history.
    out.totalSize = countRows(m_db, "SELECT COUNT(*) FROM orders");
    const QByteArray sql = QByteArray("SELECT id, ") + kSummaryColumns +
                           " FROM orders ORDER BY created_epoch DESC, id DESC LIMIT ? OFFSET ?";
    auto query = m_db.prepare(sql.constData());
    query.bind(1, limit).bind(2, (page - 1) * limit);
    // This statement and the next are prepared once before the loop and run again for each order
    // of the page, while the outer query stays open on its current row.
    auto lines = m_db.prepare(
        "SELECT id, product_id, order_id, product_details, discount_on_product, quantity, "
        "tax_amount, variants, variants_price FROM order_details WHERE order_id = ? ORDER BY id");
    auto voidedAt = m_db.prepare("SELECT voided_at FROM voided_orders WHERE order_id = ?");
    while (query.step()) {
        Json order = summary(query, "id");
        Json details = Json::array();
        lines.bind(1, query.integer(0));
        while (lines.step()) {
            Json line;
            line["id"] = lines.integer(0);
            // insertOrder() lets a line have no product_id, so NULL is passed on as null instead
            // of reading as product 0.
            line["product_id"] = intOrNull(lines.optInteger(1));
            line["order_id"] = lines.integer(2);
            line["product_details"] = parseOrNull(lines.text(3).toUtf8());
            line["discount_on_product"] = realOrNull(lines.optReal(4));
            line["quantity"] = intOrNull(lines.optInteger(5));
            line["tax_amount"] = realOrNull(lines.optReal(6));
            line["variants"] = parseOrNull(lines.text(7).toUtf8());
            line["variants_price"] = textOrNull(lines.optText(8));
            details.push_back(std::move(line));
        }
        // Frees the statement to take the next order's id. An order without lines still gets an
        // empty "details" array.
        lines.reset();
        order["details"] = std::move(details);
        // Only a voided order carries the member: others read as before.
        voidedAt.bind(1, query.integer(0));
        if (voidedAt.step())
            order["voided_at"] = text(voidedAt.text(0));
        voidedAt.reset();
        out.rows.push_back(std::move(order));
    }
    return out;
}

// The status is the caller's choice and not part of the reservation passed in. The id is left out
// of the INSERT, so the database assigns it.
qint64 BackendStore::addReservation(const NewReservation &reservation, const QString &status) {
    m_db.prepare(
            "INSERT INTO reservations (customer_name, customer_contact_phone, reservation_time, guest_count, "
            "special_requests, status, pos_user) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, reservation.customerName)
        .bind(2, reservation.customerContactPhone)
        .bind(3, reservation.reservationTime)
        .bind(4, reservation.guestCount)
        .bind(5, reservation.specialRequests)
        .bind(6, status)
        .bind(7, reservation.posUser ? 1 : 0)
        .run();
    // SQLite keeps this value per connection, so it has to be read before any other insert runs on
    // m_db.
    return m_db.lastInsertId();
}

Json BackendStore::reservations() {
    Json out = Json::array();
    auto query =
        m_db.prepare("SELECT id, customer_name, customer_contact_phone, reservation_time, guest_count, "
                     "special_requests, status, pos_user FROM reservations ORDER BY id");
    while (query.step()) {
        Json reservation;
        reservation["id"] = query.integer(0);
        reservation["customer_name"] = text(query.text(1));
        reservation["customer_contact_phone"] = text(query.text(2));
        reservation["reservation_time"] = text(query.text(3));
        reservation["guest_count"] = query.integer(4);
        reservation["special_requests"] = textOrNull(query.optText(5));
        reservation["status"] = text(query.text(6));
        // The flag is stored as 1 or 0 by addReservation() and turned back into a JSON boolean
        // here.
        reservation["pos_user"] = query.integer(7) != 0;
        out.push_back(std::move(reservation));
    }
    return out;
}

// nullopt means that no reservation has this id, which lets a caller tell an unknown id from a
// stored status.
std::optional<QString> BackendStore::reservationStatus(qint64 id) {
    auto query = m_db.prepare("SELECT status FROM reservations WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

// An unknown id updates no row and raises no error, so a caller that must know asks
// reservationStatus() first. The status text is stored as given, with no check on the change from
// the old one.
void BackendStore::setReservationStatus(qint64 id, const QString &status) {
    m_db.prepare("UPDATE reservations SET status = ? WHERE id = ?").bind(1, status).bind(2, id).run();
}

} // namespace brimvale::backend
