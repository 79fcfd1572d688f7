#include "upload_ledger.h"

#include "data/model/order_model.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"

#include <QHash>

#include <algorithm>

#include <functional>
#include <map>

namespace brimvale {

namespace {

using Json = nlohmann::ordered_json;
using Work = std::function<Json(SqliteConnection &)>;

constexpr const char *kCapabilityName = "pos_order_upload";

constexpr const char *kWaitingOrders =
    "SELECT o.*, u.idempotency_key, u.sent_at FROM orders o JOIN order_uploads u ON u.order_id = o.id "
    "WHERE o.is_synced = 0 AND u.refused_reason IS NULL ORDER BY o.id LIMIT ?";
constexpr const char *kStatus =
    "SELECT "
    "(SELECT count(*) FROM orders o LEFT JOIN order_uploads u ON u.order_id = o.id "
    " WHERE o.is_synced = 0 AND u.refused_reason IS NULL) AS waiting, "
    "(SELECT count(*) FROM orders o JOIN order_uploads u ON u.order_id = o.id "
    " WHERE o.is_synced = 0 AND u.refused_reason IS NOT NULL AND u.refused_reason != ?1) AS refused, "
    "(SELECT u.refused_reason FROM orders o JOIN order_uploads u ON u.order_id = o.id "
    " WHERE o.is_synced = 0 AND u.refused_reason IS NOT NULL AND u.refused_reason != ?1 "
    " ORDER BY o.id LIMIT 1) AS first_refusal, "
    "(SELECT count(*) FROM orders o JOIN order_uploads u ON u.order_id = o.id "
    " WHERE o.is_synced = 0 AND u.refused_reason = ?1) AS unreadable";

/// "?,?,?" for `count` ids, and the ids as arguments.
std::string placeholders(const std::vector<qint64> &ids, SqlArgs &args) {
    std::string out;
    for (const qint64 id : ids) {
        out += out.empty() ? "?" : ",?";
        args.emplace_back(id);
    }
    return out;
}

/// A stored JSON text as the value it holds; `fallback` when it holds none.
Json parsedOr(const Json &stored, Json fallback) {
    if (!stored.is_string())
        return fallback;
    Json parsed = Json::parse(stored.get<std::string>(), nullptr, false);
    return parsed.is_discarded() ? fallback : parsed;
}

/// Notes by order id and then by line id (0: the order's own).
using NotesOf = std::map<qint64, std::map<qint64, Json>>;

/// Adds "note" to `body` when `notes` has a non-empty one for `lineId`; a
/// back-end that knows nothing of notes sees no other difference.
void addNote(Json &body, const std::map<qint64, Json> *notes, qint64 lineId) {
    if (!notes)
        return;
    const auto found = notes->find(lineId);
    if (found != notes->end() && found->second.is_string() && !found->second.get<std::string>().empty())
        body["note"] = found->second;
}

/// Whether this program can read the order line `row` back as it reads it
/// for the screens.
bool isReadableLine(const SqlRow &row) {
    try {
        (void)OrderDetailsModel::fromJson(row);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

Json lineBody(const SqlRow &row) {
    Json line = Json::object();
    line["product_id"] = row.value("product_id", Json());
    line["product_details"] = parsedOr(row.value("product_details", Json()), Json());
    line["discount_on_product"] = row.value("discount_on_product", Json());
    line["quantity"] = row.value("quantity", Json());
    line["tax_amount"] = row.value("tax_amount", Json());
    Json variants = parsedOr(row.value("variants", Json()), Json::array());
    line["variants"] = variants.is_array() ? variants : Json::array();
    line["variants_price"] = row.value("variants_price", Json());
    return line;
}

Json paymentBody(const SqlRow &row) {
    Json payment = Json::object();
    for (const char *key :
         {"method", "tendered", "change_due", "receipt_number", "created_at", "voided_at", "void_reason"})
        payment[key] = row.value(key, Json());
    return payment;
}

Json orderBody(const SqlRow &row, const std::vector<const SqlRow *> &lines, const SqlRow *payment,
               const std::map<qint64, Json> *notes) {
    Json order = Json::object();
    order["idempotency_key"] = row.at("idempotency_key");
    order["local_id"] = row.at("id");
    for (const char *key : {"order_amount", "total_tax_amount", "customer_name", "customer_phone",
                            "total_variant_amount", "order_date"})
        order[key] = row.value(key, Json());
    Json details = Json::array();
    for (const SqlRow *line : lines) {
        details.push_back(lineBody(*line));
        addNote(details.back(), notes, line->value("id", qint64(0)));
    }
    order["details"] = std::move(details);
    order["payment"] = payment ? paymentBody(*payment) : Json();
    addNote(order, notes, 0);
    return order;
}

/// The work of takeBatch: {"entries": [[id, key, sentBefore], ...], "body": {...}}.
Json takeBatchOn(SqliteConnection &db, int limit, const std::string &now) {
    db.execute(kSqlBackfillUploadKeys);
    const std::vector<SqlRow> orders = db.select(kWaitingOrders, SqlArgs{limit});
    Json out = Json::object();
    out["entries"] = Json::array();
    out["body"] = Json{{"orders", Json::array()}};
    if (orders.empty())
        return out;

    std::vector<qint64> ids;
    ids.reserve(orders.size());
    for (const SqlRow &order : orders)
        ids.push_back(order.at("id").get<qint64>());
    SqlArgs lineArgs;
    const std::string in = placeholders(ids, lineArgs);
    const std::vector<SqlRow> lines =
        db.select("SELECT * FROM order_details WHERE order_id IN (" + in + ") ORDER BY id", lineArgs);
    const std::vector<SqlRow> payments = db.select("SELECT * FROM order_payments WHERE order_id IN (" + in + ")", lineArgs);
    std::map<qint64, std::vector<const SqlRow *>> linesOf;
    for (const SqlRow &line : lines)
        linesOf[line.value("order_id", qint64(0))].push_back(&line);
    std::map<qint64, const SqlRow *> paymentOf;
    for (const SqlRow &payment : payments)
        paymentOf[payment.value("order_id", qint64(0))] = &payment;
    NotesOf notesOf;
    for (const SqlRow &note :
         db.select("SELECT order_id, order_detail_id, note FROM order_notes WHERE order_id IN (" + in + ")", lineArgs))
        notesOf[note.value("order_id", qint64(0))][note.value("order_detail_id", qint64(0))] = note.value("note", Json());

    // An order with a line that cannot be read is held back, as it is, and
    // marked; sending it would give the back office a line without its product.
    std::vector<qint64> sent;
    for (const SqlRow &order : orders) {
        const qint64 id = order.at("id").get<qint64>();
        const auto &its = linesOf[id];
        if (!std::all_of(its.begin(), its.end(), [](const SqlRow *line) { return isReadableLine(*line); })) {
            db.execute("UPDATE order_uploads SET refused_reason = ? WHERE order_id = ?",
                       SqlArgs{std::string(UploadLedger::kUnreadableLine), id});
            continue;
        }
        sent.push_back(id);
        const auto payment = paymentOf.find(id);
        const auto notes = notesOf.find(id);
        out["body"]["orders"].push_back(orderBody(order, linesOf[id],
                                                  payment == paymentOf.end() ? nullptr : payment->second,
                                                  notes == notesOf.end() ? nullptr : &notes->second));
        out["entries"].push_back(Json::array({id, order.at("idempotency_key"), !order.at("sent_at").is_null()}));
    }
    if (sent.empty())
        return out;
    SqlArgs markArgs{now};
    const std::string marked = placeholders(sent, markArgs);
    db.execute("UPDATE order_uploads SET sent_at = coalesce(sent_at, ?), attempts = attempts + 1 "
               "WHERE order_id IN (" + marked + ")",
               markArgs);
    return out;
}

} // namespace

QCoro::Task<std::optional<UploadCapability>> UploadLedger::capability() {
    std::string sql = "SELECT value FROM server_features WHERE name = ?";
    SqlArgs args{kCapabilityName};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    if (rows.empty())
        co_return std::nullopt;
    co_return UploadCapability::fromJson(parsedOr(rows.front()["value"], Json()));
}

QCoro::Task<void> UploadLedger::rememberCapability(std::optional<UploadCapability> capability) {
    if (capability) {
        std::string sql = "INSERT INTO server_features (name, value) VALUES (?, ?) "
                          "ON CONFLICT(name) DO UPDATE SET value = excluded.value";
        SqlArgs args{kCapabilityName, capability->toJson().dump()};
        co_await m_database.execute(std::move(sql), std::move(args));
    } else {
        std::string sql = "DELETE FROM server_features WHERE name = ?";
        SqlArgs args{kCapabilityName};
        co_await m_database.execute(std::move(sql), std::move(args));
    }
}

QCoro::Task<UploadBatch> UploadLedger::takeBatch(int limit, QString now) {
    Work work = [limit, now = now.toStdString()](SqliteConnection &db) { return takeBatchOn(db, limit, now); };
    Json taken = co_await m_database.runOnConnection(std::move(work), true);
    UploadBatch batch;
    for (const Json &entry : taken["entries"])
        batch.entries.push_back(UploadBatch::Entry{entry[0].get<qint64>(),
                                                   QString::fromStdString(entry[1].get<std::string>()),
                                                   entry[2].get<bool>()});
    batch.body = std::move(taken["body"]);
    co_return batch;
}

QCoro::Task<void> UploadLedger::notDelivered(UploadBatch batch) {
    std::vector<qint64> fresh;
    for (const UploadBatch::Entry &entry : batch.entries) {
        if (!entry.sentBefore)
            fresh.push_back(entry.orderId);
    }
    if (fresh.empty())
        co_return;
    SqlArgs args;
    std::string sql = "UPDATE order_uploads SET sent_at = NULL WHERE server_order_id IS NULL AND order_id IN (" +
                      placeholders(fresh, args) + ")";
    co_await m_database.execute(std::move(sql), std::move(args));
}

QCoro::Task<int> UploadLedger::record(UploadBatch batch, std::vector<UploadResult> results, QString now) {
    QHash<QString, qint64> orderOfKey;
    for (const UploadBatch::Entry &entry : batch.entries)
        orderOfKey.insert(entry.key, entry.orderId);
    // [order id, stored, server id, reason] of each answered order of the batch.
    Json answered = Json::array();
    for (const UploadResult &result : results) {
        const auto order = orderOfKey.constFind(result.key);
        if (order == orderOfKey.constEnd())
            continue; // not an order of this call
        answered.push_back(Json::array({*order, result.stored, result.serverOrderId, result.reason.toStdString()}));
    }
    if (answered.empty())
        co_return 0;
    Work work = [answered, now = now.toStdString()](SqliteConnection &db) {
        for (const Json &entry : answered) {
            const qint64 orderId = entry[0].get<qint64>();
            if (entry[1].get<bool>()) {
                db.execute("UPDATE orders SET is_synced = 1 WHERE id = ?", SqlArgs{orderId});
                db.execute("UPDATE order_uploads SET server_order_id = ?, uploaded_at = ?, refused_reason = NULL "
                           "WHERE order_id = ?",
                           SqlArgs{entry[2], now, orderId});
            } else {
                // Refused: nothing of it is on the server.
                db.execute("UPDATE order_uploads SET refused_reason = ?, sent_at = NULL WHERE order_id = ?",
                           SqlArgs{entry[3], orderId});
            }
        }
        return Json(answered.size());
    };
    const Json count = co_await m_database.runOnConnection(std::move(work), true);
    co_return count.get<int>();
}

QCoro::Task<UploadStatus> UploadLedger::status() {
    std::string sql = kStatus;
    SqlArgs args{std::string(kUnreadableLine)};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    UploadStatus status;
    const SqlRow &row = rows.front();
    status.waiting = row["waiting"].get<qint64>();
    status.refused = row["refused"].get<qint64>();
    status.unreadable = row["unreadable"].get<qint64>();
    if (row["first_refusal"].is_string())
        status.firstRefusal = QString::fromStdString(row["first_refusal"].get<std::string>());
    co_return status;
}

QCoro::Task<qint64> UploadLedger::sendRefusedAgain() {
    std::string sql = "UPDATE order_uploads SET refused_reason = NULL WHERE refused_reason IS NOT NULL";
    co_return co_await m_database.execute(std::move(sql));
}

QCoro::Task<std::optional<OrderUploadState>> UploadLedger::stateOf(qint64 orderId) {
    std::string sql = "SELECT * FROM order_uploads WHERE order_id = ?";
    SqlArgs args{orderId};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    const auto text = [&row](const char *key) {
        const Json &value = row[key];
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    };
    OrderUploadState state;
    state.key = text("idempotency_key");
    state.sent = row["sent_at"].is_string();
    if (row["server_order_id"].is_number_integer())
        state.serverOrderId = row["server_order_id"].get<qint64>();
    state.uploadedAt = text("uploaded_at");
    state.refusedReason = text("refused_reason");
    co_return state;
}

} // namespace brimvale
