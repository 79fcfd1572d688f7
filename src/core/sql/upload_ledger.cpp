/*
 * Turns unsent orders and their voids into upload request bodies and records in the local database
 * what became of each one. A call starts with taking a batch, which selects the rows, builds the
 * JSON and marks them sent before any request goes out. Afterwards either the server's answers are
 * recorded by idempotency key, or the marks are withdrawn because nothing arrived. The free
 * functions work synchronously on a connection inside work handed to the database helper, while
 * the ledger's coroutines await that work and convert its JSON result. The sent_at, refused_reason
 * and in_order columns carry the state from one call to the next.
 */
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

// Key of the server_features row that capability() reads and rememberCapability() writes or
// deletes. A capability stored under another name would not be found.
constexpr const char *kCapabilityName = "pos_order_upload";

// The inner join passes over an order without an order_uploads row, so takeBatchOn fills in
// missing rows before it runs this. The key and sent_at come back in the same row as the order's
// own columns.
constexpr const char *kWaitingOrders =
    "SELECT o.*, u.idempotency_key, u.sent_at FROM orders o JOIN order_uploads u ON u.order_id = o.id "
    "WHERE o.is_synced = 0 AND u.refused_reason IS NULL ORDER BY o.id LIMIT ?";
// Each count is a scalar subquery, so the statement gives exactly one row even when the tables are
// empty. The waiting count uses a left join, so an order that has no upload record yet counts as
// waiting too. ?1 is the mark of orders held back locally; it is bound once and keeps those out of
// the refused count and the first refusal.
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
    " WHERE o.is_synced = 0 AND u.refused_reason = ?1) AS unreadable, "
    "(SELECT count(*) FROM order_voids v WHERE v.in_order = 0 AND v.uploaded_at IS NULL "
    " AND v.refused_reason IS NULL) AS voids_waiting";
// Voids that go apart, oldest first: not inside their order's upload, not
// answered, not refused, and their sale is on the server (or was, and has
// been purged since) or goes in the same call, before them. The ids of that
// call's orders follow.
constexpr const char *kWaitingVoids =
    "SELECT v.* FROM order_voids v "
    "WHERE v.in_order = 0 AND v.uploaded_at IS NULL AND v.refused_reason IS NULL "
    "AND (NOT EXISTS (SELECT 1 FROM orders o WHERE o.id = v.order_id AND o.is_synced = 0) "
    "OR v.order_id IN (SELECT value FROM json_each(?2))) ORDER BY v.id LIMIT ?1";

/// "?,?,?" for `count` ids, and the ids as arguments.
std::string placeholders(const std::vector<qint64> &ids, SqlArgs &args) {
    // The ids are appended after whatever args already holds, so arguments for placeholders that
    // stand earlier in the statement must be in it before this call. With a time in args and ids 4
    // and 9, the text is "?,?" and args becomes time, 4, 9.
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
    // With exceptions switched off, malformed text gives a discarded value instead of a throw. The
    // text "null" is valid JSON, so it gives null and not the fallback.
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
    // A missing, null or empty note leaves the member out altogether, rather than sending it as
    // null.
    const auto found = notes->find(lineId);
    if (found != notes->end() && found->second.is_string() && !found->second.get<std::string>().empty())
        body["note"] = found->second;
}

/// Whether this program can read the order line `row` back as it reads it
/// for the screens.
bool isReadableLine(const SqlRow &row) {
    // The conversion is run only to see whether it throws; its result is dropped. takeBatchOn uses
    // the answer to decide whether the whole order can go.
    try {
        (void)OrderDetailsModel::fromJson(row);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Builds one entry of an order's details. Columns the row lacks become null, so the members are
// the same for each line. product_details and variants are stored as JSON text and are sent as
// nested values; variants is an array in every case, empty when the text is unreadable or holds
// something else.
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

/// The payment member: the payment row as sold (members null without one),
/// and the void only when it goes inside its order (`inOrder`).
Json paymentBody(const SqlRow *row, const SqlRow *inOrder) {
    // Members are set even without a source row, so a void inside an order that has no payment row
    // still gives a full object, with null sale members and the void's two filled in.
    Json payment = Json::object();
    for (const char *key : {"method", "tendered", "change_due", "receipt_number", "created_at"})
        payment[key] = row ? row->value(key, Json()) : Json();
    payment["voided_at"] = inOrder ? inOrder->value("voided_at", Json()) : Json();
    payment["void_reason"] = inOrder ? inOrder->value("reason", Json()) : Json();
    return payment;
}

/// One void as sent apart: its key, its sale's key and local id, when and why.
Json voidBody(const SqlRow &row) {
    // The columns read with at() must be present, or the call throws and the batch is not built;
    // only the sale's key may be absent, and is then sent as null.
    Json out = Json::object();
    out["idempotency_key"] = row.at("idempotency_key");
    out["order_key"] = row.value("order_key", Json());
    out["local_id"] = row.at("order_id");
    out["voided_at"] = row.at("voided_at");
    out["reason"] = row.at("reason");
    return out;
}

// Assembles one order from rows that takeBatchOn has already grouped, without touching the
// database. Lines keep the order they are passed in. The pointers are borrowed, and any of the
// last three may be null.
Json orderBody(const SqlRow &row, const std::vector<const SqlRow *> &lines, const SqlRow *payment,
               const SqlRow *inOrderVoid, const std::map<qint64, Json> *notes) {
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
    // The payment is null only when there is neither a payment row nor a void to carry inside the
    // order.
    order["payment"] = payment || inOrderVoid ? paymentBody(payment, inOrderVoid) : Json();
    addNote(order, notes, 0);
    return order;
}

// A column missing from the row counts as null as well.
bool isNull(const SqlRow &row, const char *key) {
    return row.value(key, Json()).is_null();
}

/// Adds the voids that go apart to `out` ("voids" entries, the body's
/// "voids" member when there are any) and marks them sent at `now`.
void takeVoidsOn(SqliteConnection &db, int limit, const std::string &now, const std::vector<qint64> &orderIds,
                 Json &out) {
    Json ids = Json::array();
    for (const qint64 id : orderIds)
        ids.push_back(id);
    // The order ids travel as one JSON text for json_each, so the statement text stays the same
    // however many there are. An empty list becomes "[]", which matches nothing, and then only
    // voids whose sale is no longer waiting qualify.
    const std::vector<SqlRow> voids = db.select(kWaitingVoids, SqlArgs{limit, ids.dump()});
    if (voids.empty())
        return;
    Json body = Json::array();
    std::vector<qint64> sent;
    for (const SqlRow &row : voids) {
        body.push_back(voidBody(row));
        // The id is stored first because the entry below reads it back through sent.back(). The
        // entry's last member comes from the row as selected, before the update further down sets
        // sent_at, so it tells of earlier calls only.
        sent.push_back(row.at("order_id").get<qint64>());
        out["voids"].push_back(
            Json::array({sent.back(), row.at("idempotency_key"), !isNull(row, "sent_at")}));
    }
    out["body"]["voids"] = std::move(body);
    // The time goes in first because its placeholder stands before the id list. coalesce keeps the
    // time of the first sending: a void marked at 10:00 and taken again at 10:05 still says 10:00,
    // with attempts one higher.
    SqlArgs markArgs{now};
    const std::string marked = placeholders(sent, markArgs);
    db.execute("UPDATE order_voids SET sent_at = coalesce(sent_at, ?), attempts = attempts + 1 "
               "WHERE order_id IN (" + marked + ")",
               markArgs);
}

/// The work of takeBatch: {"entries": [[id, key, sentBefore], ...], "voids": [...], "body": {...}}.
Json takeBatchOn(SqliteConnection &db, int limit, const std::string &now, bool voids) {
    // Must come before the select, whose join would otherwise miss orders without an upload
    // record.
    db.execute(kSqlBackfillUploadKeys);
    const std::vector<SqlRow> orders = db.select(kWaitingOrders, SqlArgs{limit});
    Json out = Json::object();
    out["entries"] = Json::array();
    out["voids"] = Json::array();
    out["body"] = Json{{"orders", Json::array()}};
    // Voids may still be waiting when no order is. The early return also keeps the queries below
    // from running with an empty id list.
    if (orders.empty()) {
        if (voids)
            takeVoidsOn(db, limit, now, {}, out);
        return out;
    }

    std::vector<qint64> ids;
    ids.reserve(orders.size());
    for (const SqlRow &order : orders)
        ids.push_back(order.at("id").get<qint64>());
    // The same placeholder text and arguments serve the four queries that follow, for lines,
    // payments, voids and notes. Fetching per batch keeps the number of queries the same whatever
    // the number of orders.
    SqlArgs lineArgs;
    const std::string in = placeholders(ids, lineArgs);
    const std::vector<SqlRow> lines =
        db.select("SELECT * FROM order_details WHERE order_id IN (" + in + ") ORDER BY id", lineArgs);
    const std::vector<SqlRow> payments = db.select("SELECT * FROM order_payments WHERE order_id IN (" + in + ")", lineArgs);
    // The maps for lines and payments hold pointers into the vectors above, which must therefore
    // stay unchanged until the bodies are built.
    std::map<qint64, std::vector<const SqlRow *>> linesOf;
    for (const SqlRow &line : lines)
        linesOf[line.value("order_id", qint64(0))].push_back(&line);
    std::map<qint64, const SqlRow *> paymentOf;
    for (const SqlRow &payment : payments)
        paymentOf[payment.value("order_id", qint64(0))] = &payment;
    std::map<qint64, SqlRow> voidOf;
    // Rows are moved out of the temporary result, so voidOf owns them; the pointer taken from it
    // later stays valid because the map is not changed after this loop.
    for (SqlRow &row : db.select("SELECT * FROM order_voids WHERE order_id IN (" + in + ")", lineArgs)) {
        const qint64 orderId = row.at("order_id").get<qint64>();
        voidOf.insert_or_assign(orderId, std::move(row));
    }
    NotesOf notesOf;
    for (const SqlRow &note :
         db.select("SELECT order_id, order_detail_id, note FROM order_notes WHERE order_id IN (" + in + ")", lineArgs))
        notesOf[note.value("order_id", qint64(0))][note.value("order_detail_id", qint64(0))] = note.value("note", Json());

    // An order with a line that cannot be read is held back, as it is, and
    // marked; sending it would give the back office a line without its product.
    std::vector<qint64> sent;
    std::vector<qint64> folded; // voids that go inside their order from now on
    for (const SqlRow &order : orders) {
        const qint64 id = order.at("id").get<qint64>();
        const auto &its = linesOf[id];
        // An order without lines passes and goes out with empty details. One unreadable line holds
        // back the entire order.
        if (!std::all_of(its.begin(), its.end(), [](const SqlRow *line) { return isReadableLine(*line); })) {
            db.execute("UPDATE order_uploads SET refused_reason = ? WHERE order_id = ?",
                       SqlArgs{std::string(UploadLedger::kUnreadableLine), id});
            // The held-back order has used up a place in the limit. With a limit of 2 and orders
            // 5, 6 and 7 waiting, an unreadable 5 leaves only 6 in this batch, and 7 comes with
            // the next.
            continue;
        }
        sent.push_back(id);
        const auto payment = paymentOf.find(id);
        const auto notes = notesOf.find(id);
        // A body once sent never changes: a void goes inside its order only
        // if it did the first time, or if this is the first time and the
        // back-end takes no voids apart.
        const SqlRow *inOrder = nullptr;
        if (const auto found = voidOf.find(id); found != voidOf.end()) {
            const SqlRow &theVoid = found->second;
            const bool already = theVoid.value("in_order", qint64(0)) != 0;
            // A void already marked in_order goes inside even when the back-end now takes voids
            // apart, since the body sent earlier contained it. For a new fold both the order and
            // the void must be unsent, and the void neither answered nor refused.
            if (already || (!voids && order.at("sent_at").is_null() && isNull(theVoid, "sent_at") &&
                            isNull(theVoid, "uploaded_at") && isNull(theVoid, "refused_reason"))) {
                inOrder = &theVoid;
                if (!already)
                    folded.push_back(id);
            }
        }
        out["body"]["orders"].push_back(orderBody(order, linesOf[id],
                                                  payment == paymentOf.end() ? nullptr : payment->second, inOrder,
                                                  notes == notesOf.end() ? nullptr : &notes->second));
        // The flag reflects sent_at as it was selected, before the update below. notDelivered
        // relies on it to tell the marks of this call from older ones.
        out["entries"].push_back(Json::array({id, order.at("idempotency_key"), !order.at("sent_at").is_null()}));
    }
    // Orders held back in the loop are not in this list, so their sent_at and attempts stay
    // untouched. coalesce keeps the first sending time here too.
    if (!sent.empty()) {
        SqlArgs markArgs{now};
        const std::string marked = placeholders(sent, markArgs);
        db.execute("UPDATE order_uploads SET sent_at = coalesce(sent_at, ?), attempts = attempts + 1 "
                   "WHERE order_id IN (" + marked + ")",
                   markArgs);
    }
    // Storing the choice makes later bodies of these orders include the void again, and keeps the
    // void out of the ones sent apart.
    if (!folded.empty()) {
        SqlArgs foldArgs;
        // execute takes its arguments by reference, so it sees the ids that placeholders adds
        // while the statement text is being built.
        db.execute("UPDATE order_voids SET in_order = 1 WHERE order_id IN (" +
                       placeholders(folded, foldArgs) + ")",
                   foldArgs);
    }
    // Passes the orders really in the body, not all that were selected. A held-back order is still
    // unsynced, so its void stays behind with it instead of reaching the server without its sale.
    if (voids)
        takeVoidsOn(db, limit, now, sent, out);
    return out;
}

/// Entries as takeBatchOn lists them.
std::vector<UploadBatch::Entry> entriesOf(const Json &list) {
    // Reads each entry by position: local order id, key, sent before. Orders and voids share this
    // layout, and for a void the id is that of the order it voids.
    std::vector<UploadBatch::Entry> out;
    for (const Json &entry : list)
        out.push_back(UploadBatch::Entry{entry[0].get<qint64>(),
                                         QString::fromStdString(entry[1].get<std::string>()),
                                         entry[2].get<bool>()});
    return out;
}

} // namespace

QCoro::Task<std::optional<UploadCapability>> UploadLedger::capability() {
    std::string sql = "SELECT value FROM server_features WHERE name = ?";
    SqlArgs args{kCapabilityName};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    if (rows.empty())
        co_return std::nullopt;
    // Stored text that is not valid JSON reaches fromJson as null.
    co_return UploadCapability::fromJson(parsedOr(rows.front()["value"], Json()));
}

// Keeps a single row per feature name, replacing its value on conflict. Forgetting deletes the
// row, which capability() then reports as none.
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

QCoro::Task<UploadBatch> UploadLedger::takeBatch(int limit, QString now, bool voids) {
    // Selecting and marking are one piece of work, so the body and the marks describe the same
    // rows. As the marks are made before the caller has a body to send, a stop in between leaves
    // the orders marked sent, and the next batch lists them with sentBefore set.
    Work work = [limit, now = now.toStdString(), voids](SqliteConnection &db) {
        return takeBatchOn(db, limit, now, voids);
    };
    Json taken = co_await m_database.runOnConnection(std::move(work), true);
    UploadBatch batch;
    batch.entries = entriesOf(taken["entries"]);
    batch.voids = entriesOf(taken["voids"]);
    batch.body = std::move(taken["body"]);
    co_return batch;
}

QCoro::Task<void> UploadLedger::notDelivered(UploadBatch batch) {
    // Picks only entries this call marked for the first time. One sent before keeps its mark,
    // because that earlier request may have reached the server even though this one did not.
    const auto freshOf = [](const std::vector<UploadBatch::Entry> &entries) {
        std::vector<qint64> fresh;
        for (const UploadBatch::Entry &entry : entries) {
            if (!entry.sentBefore)
                fresh.push_back(entry.orderId);
        }
        return fresh;
    };
    if (const std::vector<qint64> fresh = freshOf(batch.entries); !fresh.empty()) {
        SqlArgs args;
        // An order that has a server id by now keeps its mark. Only sent_at is withdrawn: attempts
        // still counts the try, and a void folded into its order stays folded.
        std::string sql = "UPDATE order_uploads SET sent_at = NULL WHERE server_order_id IS NULL AND order_id IN (" +
                          placeholders(fresh, args) + ")";
        co_await m_database.execute(std::move(sql), std::move(args));
    }
    if (const std::vector<qint64> fresh = freshOf(batch.voids); !fresh.empty()) {
        SqlArgs args;
        std::string sql =
            "UPDATE order_voids SET sent_at = NULL WHERE uploaded_at IS NULL AND order_id IN (" +
            placeholders(fresh, args) + ")";
        co_await m_database.execute(std::move(sql), std::move(args));
    }
}

QCoro::Task<int> UploadLedger::record(UploadBatch batch, std::vector<UploadResult> results, QString now) {
    // Answers carry keys, not local ids, so both kinds of entry are indexed by key. Orders are
    // looked up first; a result counts as a void only when no order of the batch has its key.
    QHash<QString, qint64> orderOfKey;
    for (const UploadBatch::Entry &entry : batch.entries)
        orderOfKey.insert(entry.key, entry.orderId);
    QHash<QString, qint64> voidOfKey;
    for (const UploadBatch::Entry &entry : batch.voids)
        voidOfKey.insert(entry.key, entry.orderId);
    // [order id, stored, server id, reason, is a void] of each answered order or void of the batch.
    Json answered = Json::array();
    for (const UploadResult &result : results) {
        const auto order = orderOfKey.constFind(result.key);
        const auto voided = voidOfKey.constFind(result.key);
        const bool isVoid = order == orderOfKey.constEnd();
        if (isVoid && voided == voidOfKey.constEnd())
            continue; // not of this call
        answered.push_back(Json::array({isVoid ? *voided : *order, result.stored, result.serverOrderId,
                                        result.reason.toStdString(), isVoid}));
    }
    // With nothing to record, no work is queued on the database.
    if (answered.empty())
        co_return 0;
    // The answers are applied in the order received, so if a key is answered twice the later
    // answer overwrites the earlier one, and both count in the returned number.
    Work work = [answered, now = now.toStdString()](SqliteConnection &db) {
        for (const Json &entry : answered) {
            const qint64 orderId = entry[0].get<qint64>();
            if (entry[4].get<bool>()) {
                // A stored void gets uploaded_at, which takes it out of the waiting voids. A
                // refused one leaves them through its reason, and loses sent_at so that a later
                // sending counts as the first.
                if (entry[1].get<bool>())
                    db.execute(
                        "UPDATE order_voids SET server_order_id = ?, uploaded_at = ?, refused_reason = NULL "
                        "WHERE order_id = ?",
                        SqlArgs{entry[2], now, orderId});
                else
                    db.execute("UPDATE order_voids SET refused_reason = ?, sent_at = NULL WHERE order_id = ?",
                               SqlArgs{entry[3], orderId});
                continue;
            }
            if (entry[1].get<bool>()) {
                // is_synced is what takes the order out of the waiting select; the upload record
                // keeps the server's id and the time. Both are written in the same work, so they
                // change together.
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
    // There is always a first row, because the statement selects scalar subqueries without a FROM
    // of its own.
    const SqlRow &row = rows.front();
    status.waiting = row["waiting"].get<qint64>();
    status.refused = row["refused"].get<qint64>();
    status.unreadable = row["unreadable"].get<qint64>();
    status.voidsWaiting = row["voids_waiting"].get<qint64>();
    // Null when no order is refused, which leaves firstRefusal a null string.
    if (row["first_refusal"].is_string())
        status.firstRefusal = QString::fromStdString(row["first_refusal"].get<std::string>());
    co_return status;
}

// Clears each refusal mark, including the one for orders held back locally; those are tried again
// by the next batch and marked anew if a line still cannot be read. Keys are not touched. Returns
// the orders and voids changed, added together: 3 orders and 1 void give 4.
QCoro::Task<qint64> UploadLedger::sendRefusedAgain() {
    std::string sql = "UPDATE order_uploads SET refused_reason = NULL WHERE refused_reason IS NOT NULL";
    const qint64 orders = co_await m_database.execute(std::move(sql));
    std::string voidsSql = "UPDATE order_voids SET refused_reason = NULL WHERE refused_reason IS NOT NULL";
    co_return orders + co_await m_database.execute(std::move(voidsSql));
}

QCoro::Task<std::optional<OrderUploadState>> UploadLedger::stateOf(qint64 orderId) {
    std::string sql = "SELECT * FROM order_uploads WHERE order_id = ?";
    SqlArgs args{orderId};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    // The row is const, so looking a column up with [] requires it to exist; SELECT * provides the
    // table's columns. A null column becomes a null string. The lambda refers to the row, which
    // lives in rows until the coroutine ends.
    const auto text = [&row](const char *key) {
        const Json &value = row[key];
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    };
    OrderUploadState state;
    state.key = text("idempotency_key");
    // Refused and undelivered orders have sent_at set back to null, so they show as not sent here
    // even though attempts were made.
    state.sent = row["sent_at"].is_string();
    if (row["server_order_id"].is_number_integer())
        state.serverOrderId = row["server_order_id"].get<qint64>();
    state.uploadedAt = text("uploaded_at");
    state.refusedReason = text("refused_reason");
    co_return state;
}

} // namespace brimvale
