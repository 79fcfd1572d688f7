/*
 * Stores, reads, voids and purges the counter's orders in the local SQLite database and keeps the
 * results in memory as lists. Work is handed to DatabaseHelper as coroutines; the closures passed
 * to runOnConnection hold copies of their values and return JSON, and the provider's members are
 * updated only after the await. Since the provider can be destroyed while a coroutine is
 * suspended, the methods that touch members or emit afterwards hold a QPointer and check it first.
 * fetchAllOrdersAndDetails compares OrderTablesState snapshots to choose between reading the whole
 * tables and appending new rows. Today's lists are filled separately by getTodayOrders, which
 * voidOrder also runs after a successful void.
 */
#include "order_provider.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"
#include "sql/sqlite_connection.h"

#include <QUuid>

#include <QPointer>

#include <algorithm>

namespace brimvale {

namespace {

using Json = nlohmann::ordered_json;

// Placeholders per statement when selecting lines by order id; an unsent list
// grows without bound while nothing synchronises orders.
constexpr size_t kIdsPerStatement = 500;

const std::string kSelectOrders = "SELECT * FROM orders";
const std::string kSelectOrdersBySync = "SELECT * FROM orders WHERE is_synced = ?";
const std::string kSelectLines = "SELECT * FROM order_details";
const std::string kSelectOrdersAfter = "SELECT * FROM orders WHERE id > ?";
const std::string kSelectLinesAfter = "SELECT * FROM order_details WHERE id > ? AND order_id <= ?";
// Finds its orders through the orders table, so it has to run while they are still there. An order
// whose date() is NULL matches neither = nor != and is therefore kept, lines included.
const std::string kPurgeLines = "DELETE FROM order_details WHERE order_id IN "
                                "(SELECT id FROM orders WHERE date(order_date) != ? AND is_synced = 1)";
// The condition must stay the same as in the subquery of kPurgeLines, otherwise orders would lose
// their lines or lines would outlive their orders.
const std::string kPurgeOrders = "DELETE FROM orders WHERE date(order_date) != ? AND is_synced = 1";
const std::string kSelectTodayOrders = "SELECT * FROM orders WHERE DATE(order_date) = ?";
// Payments of orders that are gone with the purge go with them.
const std::string kPurgePayments = "DELETE FROM order_payments WHERE order_id NOT IN (SELECT id FROM orders)";
// Like the payments and notes statements, this looks for rows without an order, so it takes effect
// only after kPurgeOrders has run.
const std::string kPurgeUploads = "DELETE FROM order_uploads WHERE order_id NOT IN (SELECT id FROM orders)";
const std::string kPurgeNotes = "DELETE FROM order_notes WHERE order_id NOT IN (SELECT id FROM orders)";
// A void can outlive its order: with the order gone, its row stays until in_order is 1 or
// uploaded_at is set.
const std::string kPurgeVoids = "DELETE FROM order_voids WHERE order_id NOT IN (SELECT id FROM orders) "
                                "AND (in_order = 1 OR uploaded_at IS NOT NULL)";
// Whether and why an order may not be voided: already voided, or counted by
// a closed day's report, or not of `today`.
const char *const kVoidState =
    "SELECT o.id, coalesce(date(o.order_date) = ?2, 0) AS today, "
    "EXISTS (SELECT 1 FROM order_voids v WHERE v.order_id = o.id) AS voided, "
    "(SELECT max(c.number) FROM day_closings c WHERE c.business_day = date(o.order_date) "
    "AND c.last_order_id >= o.id) AS closing "
    "FROM orders o WHERE o.id = ?1";

/// The work of voidOrder, in one transaction: {"refused": why[, "closing": n]}
/// or {"voided": true}. The order, its lines and its payment stay as they
/// are; the void is a row of its own with a new key and its sale's key (one
/// is made for an order that had none, so the void can name its sale).
nlohmann::ordered_json voidOn(SqliteConnection &db, qint64 orderId, const std::string &today,
                              const std::string &voidedAt, const std::string &reason,
                              const std::string &key) {
    // One row comes back for an existing order. A date that SQLite cannot parse gives today = 0
    // through coalesce, and closing is NULL unless a closing of the order's day reaches its id.
    // With closing 7 of that day ending at order 30, order 30 yields 7 while order 31 yields NULL
    // and can still be voided. If several closings reach the order, max names the highest number.
    const std::vector<SqlRow> rows = db.select(kVoidState, SqlArgs{orderId, today});
    if (rows.empty())
        return Json{{"refused", "void_not_found"}};
    const SqlRow &row = rows.front();
    // The order of the checks decides which reason is told: an order of yesterday that is in a
    // closing is refused for the closing, not for its day. Each refusal returns before the first
    // write.
    if (row.at("voided").get<qint64>() != 0)
        return Json{{"refused", "void_already"}};
    if (!row.at("closing").is_null())
        return Json{{"refused", "void_closed_day"}, {"closing", row.at("closing")}};
    if (row.at("today").get<qint64>() == 0)
        return Json{{"refused", "void_only_today"}};
    // Has to come before the void's insert, whose subquery reads this key; without the row
    // order_key would be NULL. OR IGNORE leaves an upload row that conflicts with the new one as
    // it is, so a sale that already has a key keeps it. The UUID is an SQL expression from the
    // program, while the order id is bound.
    db.execute(std::string("INSERT OR IGNORE INTO order_uploads (order_id, idempotency_key) VALUES (?, ") +
                   kSqlNewUuid + ")",
               SqlArgs{orderId});
    db.execute("INSERT INTO order_voids (order_id, idempotency_key, order_key, voided_at, reason) VALUES "
               "(?1, ?2, (SELECT idempotency_key FROM order_uploads WHERE order_id = ?1), ?3, ?4)",
               SqlArgs{orderId, key, voidedAt, reason});
    return Json{{"voided", true}};
}

// Strict counterpart of readLines: an exception from one record's fromJson ends the whole read and
// reaches the caller.
template <typename Record> std::vector<Record> readAll(const std::vector<SqlRow> &rows) {
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const SqlRow &row : rows)
        records.push_back(Record::fromJson(row));
    return records;
}

/// The order lines of `rows`; a line that cannot be read is left out, its
/// order's id noted in `unreadable` and the line logged.
std::vector<OrderDetailsModel> readLines(const std::vector<SqlRow> &rows, std::set<qint64> &unreadable) {
    std::vector<OrderDetailsModel> lines;
    lines.reserve(rows.size());
    for (const SqlRow &row : rows) {
        // The try surrounds a single line, so one bad row costs only itself and the loop goes on
        // with the next.
        try {
            lines.push_back(OrderDetailsModel::fromJson(row));
        } catch (const std::exception &e) {
            // The row is already known to be malformed, so order_id is looked up with contains
            // first; at() on a missing key would throw out of this handler.
            const Json &orderId = row.contains("order_id") ? row.at("order_id") : Json();
            // Id 0 stands for a line whose order_id is missing or not an integer, so the set still
            // shows that something was left out.
            unreadable.insert(orderId.is_number_integer() ? orderId.get<qint64>() : 0);
            qCWarning(lcDb).noquote() << "order line" << QString::fromStdString(row.value("id", Json()).dump())
                                      << "of order" << QString::fromStdString(orderId.dump())
                                      << "cannot be read and is left as it is:" << e.what();
        }
    }
    return lines;
}

std::vector<qint64> idsOf(const std::vector<OrderModel> &orders) {
    std::vector<qint64> ids;
    ids.reserve(orders.size());
    for (const OrderModel &order : orders) {
        // An order without an id cannot be matched to lines, so the result may be shorter than
        // `orders`.
        if (order.id)
            ids.push_back(*order.id);
    }
    return ids;
}

/// The lines of `lines` that belong to one of `orderIds`, in their order.
std::vector<OrderDetailsModel> linesOfOrders(const std::vector<OrderDetailsModel> &lines,
                                             const std::vector<qint64> &orderIds) {
    const std::set<qint64> wanted(orderIds.begin(), orderIds.end());
    std::vector<OrderDetailsModel> out;
    for (const OrderDetailsModel &line : lines) {
        // A line without an order id belongs to none of the wanted orders and is dropped.
        if (line.orderId && wanted.count(*line.orderId))
            out.push_back(line);
    }
    return out;
}

// The rows of `table` (one of the order tables, never outside input) whose
// order_id is one of `orderIds`, a bounded number of ids per statement.
QCoro::Task<std::vector<SqlRow>> rowsOfOrders(DatabaseHelper &database, std::string table,
                                              std::vector<qint64> orderIds) {
    std::vector<SqlRow> rows;
    // 1200 ids give three statements with 500, 500 and 200 placeholders. An empty list runs no
    // statement and gives no rows, so callers need no check of their own.
    for (size_t first = 0; first < orderIds.size(); first += kIdsPerStatement) {
        const size_t count = std::min(kIdsPerStatement, orderIds.size() - first);
        // Only the count of placeholders is built; the ids are bound.
        std::string sql = "SELECT * FROM " + table + " WHERE order_id IN (";
        SqlArgs args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Three ids produce "IN (?,?,?)": the comma goes before each placeholder except the
            // first.
            sql += i ? ",?" : "?";
            args.emplace_back(orderIds[first + i]);
        }
        sql += ')';
        std::vector<SqlRow> part = co_await database.select(std::move(sql), std::move(args));
        rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    co_return rows;
}

} // namespace

// Passes a null repo; the methods that work on the local database do not need one.
OrderProvider::OrderProvider(DatabaseHelper &database, Today today, QObject *parent)
    : OrderProvider(nullptr, database, std::move(today), parent) {}

// An empty `today` falls back to the system's local date. The function itself is kept, not its
// result.
OrderProvider::OrderProvider(std::shared_ptr<OrderRepo> repo, DatabaseHelper &database, Today today, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_today(today ? std::move(today) : Today(&QDate::currentDate))
    , m_repo(std::move(repo)) {}

OrderProvider::~OrderProvider() = default;

// Asks for the date at each call, so a program left running past midnight moves on to the new day.
// The format matches what SQLite's date() returns, which the queries compare it with as text.
QString OrderProvider::_today() const {
    return m_today().toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<std::vector<OrderDetailsModel>> OrderProvider::_linesOf(std::vector<qint64> orderIds,
                                                                     std::set<qint64> *unreadable) {
    // (Named arguments: g++ 12 mishandles temporaries inside co_await expressions.)
    std::string table = "order_details";
    // The ids are copied, not moved, because their number is needed again below.
    std::vector<SqlRow> rows = co_await rowsOfOrders(m_database, std::move(table), orderIds);
    if (orderIds.size() > kIdsPerStatement) {
        // One statement would have returned the lines in table order.
        std::stable_sort(rows.begin(), rows.end(), [](const SqlRow &a, const SqlRow &b) {
            return a.value("id", std::int64_t(0)) < b.value("id", std::int64_t(0));
        });
    }
    if (unreadable)
        co_return readLines(rows, *unreadable);
    co_return readAll<OrderDetailsModel>(rows);
}

QCoro::Task<qint64> OrderProvider::saveOrder(OrderModel order, std::vector<CartModel> lines, QString orderNote) {
    // The insert goes on even if the provider is destroyed meanwhile. The id is still returned
    // then and only the signal is left out. An exception from the insert passes through before
    // anything is emitted.
    QPointer<OrderProvider> self(this);
    const qint64 id = co_await m_database.insertOrder(std::move(order), std::move(lines), std::move(orderNote));
    if (self)
        emit orderSaved(id);
    co_return id;
}

QCoro::Task<qint64> OrderProvider::saveOrder(OrderModel order, std::vector<CartModel> lines, OrderPayment payment,
                                             QString orderNote) {
    QPointer<OrderProvider> self(this);
    const qint64 id = co_await m_database.insertOrder(std::move(order), std::move(lines), std::move(payment),
                                                      std::move(orderNote));
    if (self)
        emit orderSaved(id);
    co_return id;
}

// Merges two tables: the payment rows come first, then the void rows are laid over them. An order
// found in neither table has no entry in the map.
QCoro::Task<std::map<qint64, OrderPayment>> OrderProvider::paymentsOf(std::vector<qint64> orderIds) {
    std::map<qint64, OrderPayment> payments;
    std::string table = "order_payments";
    // The ids are copied here because the query for the voids needs them again; that one may take
    // them.
    const std::vector<SqlRow> rows = co_await rowsOfOrders(m_database, std::move(table), orderIds);
    for (const SqlRow &row : rows) {
        OrderPayment payment = OrderPayment::fromJson(row);
        // Whether a sale is voided is its void row's word alone.
        payment.voidedAt.reset();
        payment.voidReason.reset();
        const qint64 id = payment.orderId;
        payments.insert_or_assign(id, std::move(payment));
    }
    std::string voidTable = "order_voids";
    const std::vector<SqlRow> voids =
        co_await rowsOfOrders(m_database, std::move(voidTable), std::move(orderIds));
    for (const SqlRow &row : voids) {
        const qint64 id = row.at("order_id").get<qint64>();
        // try_emplace returns the existing payment or adds an empty one, so a voided order without
        // a stored payment still shows its void. The added one has no order id yet, hence the
        // assignment that follows.
        OrderPayment &payment = payments.try_emplace(id).first->second;
        payment.orderId = id;
        payment.voidedAt = QString::fromStdString(row.at("voided_at").get<std::string>());
        payment.voidReason = QString::fromStdString(row.at("reason").get<std::string>());
    }
    co_return payments;
}

QCoro::Task<std::optional<StoredSale>> OrderProvider::readSale(qint64 orderId) {
    // (Named arguments: g++ 12 mishandles temporaries inside co_await expressions.)
    std::string sql = "SELECT * FROM orders WHERE id = ?";
    SqlArgs args{orderId};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    if (rows.empty())
        co_return std::nullopt;
    StoredSale sale;
    sale.order = OrderModel::fromJson(rows.front());
    std::vector<qint64> ids{orderId};
    // No `unreadable` set is passed, so a line that cannot be read makes the whole call throw
    // instead of returning a sale with a line missing.
    sale.lines = co_await _linesOf(ids);
    std::map<qint64, OrderPayment> payments = co_await paymentsOf(ids);
    // A sale without a payment row still gets a payment here when it was voided, because
    // paymentsOf adds one to carry the void.
    if (auto found = payments.find(orderId); found != payments.end())
        sale.payment = std::move(found->second);
    sale.notes = co_await m_database.orderNotes(orderId);
    co_return sale;
}

QCoro::Task<OrderProvider::VoidResult> OrderProvider::voidOrder(qint64 orderId, QString reason, QDateTime now) {
    QPointer<OrderProvider> self(this);
    // Trims the ends and folds inner whitespace, so "  wrong   item " is stored as "wrong item"
    // and a reason of blanks alone is refused before the database is touched.
    reason = reason.simplified();
    if (reason.isEmpty())
        co_return VoidResult{false, getTranslated(QStringLiteral("void_reason_required"))};
    // The closure owns plain copies and does not capture `this`, so it does not depend on the
    // provider's lifetime. The day is taken from `now`, not from m_today, which keeps it in step
    // with the stored void time.
    std::function<Json(SqliteConnection &)> work =
        [orderId, today = now.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
         voidedAt = paymentTimestamp(now).toStdString(), reason = reason.toStdString(),
         key = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()](SqliteConnection &db) {
            return voidOn(db, orderId, today, voidedAt, reason, key);
        };
    // The checks and both inserts share one transaction, so a void is not left behind without the
    // key row it refers to. The exception of a failed statement goes to the caller; a refusal is
    // an ordinary outcome.
    const Json outcome = co_await m_database.runOnConnection(std::move(work), true);
    if (outcome.contains("voided")) {
        if (self) {
            emit orderVoided(orderId);
            // Refreshes today's lists and payments before the result is returned, so a caller that
            // awaited the void finds it in todayPayments().
            co_await getTodayOrders();
        }
        co_return VoidResult{true, getTranslated(QStringLiteral("void_done")).arg(orderId)};
    }
    // The refusal code doubles as the translation key of its message.
    const QString why = QString::fromStdString(outcome.at("refused").get<std::string>());
    QString message = getTranslated(why);
    // The order id fills the first place of the text and the closing number, if there is one, the
    // next. QString::arg warns when a text has no place left to fill, so the message about the day
    // is passed through unchanged.
    if (why != QLatin1String("void_only_today"))
        message = message.arg(orderId);
    if (outcome.contains("closing"))
        message = message.arg(outcome.at("closing").get<qint64>());
    co_return VoidResult{false, message};
}

QCoro::Task<void> OrderProvider::fetchAllOrdersAndDetails() {
    QPointer<OrderProvider> self(this);
    // Only what was added since the last read is read again, while nothing
    // was changed or removed in place (here or by another program): a year
    // of sales is not read back after every sale.
    std::function<Json(SqliteConnection &)> read = [since = m_readState](SqliteConnection &db) {
        Json out = Json::object();
        // The snapshot and the rows come from the same run on the connection. On the first call
        // `since` is empty, which leads to a whole read.
        const OrderTablesState state = OrderTablesState::of(db);
        out["state"] = state.toJson();
        const bool added = since && since->onlyAddedTo(state);
        out["added"] = added;
        // Moves the rows in as the array's own storage instead of copying them. Starting from an
        // explicit array also makes an empty table an empty array rather than null, which get_ref
        // to array_t would reject.
        const auto rowsOf = [](std::vector<SqlRow> rows) {
            Json list(Json::value_t::array);
            list.get_ref<Json::array_t &>() = std::move(rows);
            return list;
        };
        if (!added) {
            out["orders"] = rowsOf(db.select(kSelectOrders));
            out["unsent"] = rowsOf(db.select(kSelectOrdersBySync, SqlArgs{0}));
            out["lines"] = rowsOf(db.select(kSelectLines));
            return out;
        }
        // If the last read ended at order 120 and 121 and 122 were added, these two are read and
        // the bound for the lines becomes 122. Without new orders the bound stays 120, so a line
        // added to an order already read is still picked up.
        std::vector<SqlRow> orders = db.select(kSelectOrdersAfter, SqlArgs{since->lastOrderId});
        qint64 lastOrderId = since->lastOrderId;
        for (const SqlRow &row : orders)
            lastOrderId = std::max<qint64>(lastOrderId, row.value("id", std::int64_t(0)));
        // Lines of an order not read yet wait for their order.
        out["lines"] = rowsOf(db.select(kSelectLinesAfter, SqlArgs{since->lastLineId, lastOrderId}));
        out["orders"] = rowsOf(std::move(orders));
        return out;
    };
    const Json result = co_await m_database.runOnConnection(std::move(read));
    if (!self)
        co_return;
    OrderTablesState state = OrderTablesState::fromJson(result.at("state"));
    const bool added = result.at("added").get<bool>();
    const Json::array_t &orderRows = result.at("orders").get_ref<const Json::array_t &>();
    const Json::array_t &lineRows = result.at("lines").get_ref<const Json::array_t &>();
    std::set<qint64> unreadable;
    std::vector<OrderDetailsModel> lines = readLines(lineRows, unreadable);
    // Both conversions finish before a member list is touched, so an order that cannot be read
    // leaves the lists of the last read in place.
    std::vector<OrderModel> orders = readAll<OrderModel>(orderRows);
    // An addition continues from the previous mark, which stays when no rows came. A whole read
    // starts from 0, so the mark can also go down when the last orders were removed.
    state.lastOrderId = added ? m_readState->lastOrderId : 0;
    for (const OrderModel &order : orders)
        state.lastOrderId = std::max(state.lastOrderId, order.id.value_or(0));
    state.lastLineId = added ? m_readState->lastLineId : 0;
    // Takes the ids from the raw rows, not from the converted lines, so a line that could not be
    // read also moves the mark and is not fetched and logged again at each addition.
    for (const Json &row : lineRows)
        state.lastLineId = std::max<qint64>(state.lastLineId, row.value("id", std::int64_t(0)));

    if (!added) {
        ++m_wholeReadCount;
        m_orderList = std::move(orders);
        m_unsentOrderList = readAll<OrderModel>(result.at("unsent").get_ref<const Json::array_t &>());
        m_orderDetailsList = std::move(lines);
        // With no unsent order the unsent lines stay as they were.
        if (!m_unsentOrderList.empty())
            m_unsentOrderDetailsList = linesOfOrders(m_orderDetailsList, idsOf(m_unsentOrderList));
    } else {
        std::vector<OrderModel> unsent;
        // An added read brings no separate unsent list, so the unsent orders are picked here by
        // the same condition as kSelectOrdersBySync with 0. They are copied, since `orders` still
        // goes to the full list.
        for (const OrderModel &order : orders) {
            if (order.isSynced == 0)
                unsent.push_back(order);
        }
        if (!unsent.empty()) {
            // The ids must be taken while `unsent` still holds its orders; they are moved away
            // below. The check for an empty unsent list likewise has to come before that list is
            // extended.
            std::vector<OrderDetailsModel> unsentLines = linesOfOrders(lines, idsOf(unsent));
            // Unsent lines left from before a time with nothing unsent are replaced, as a whole read does.
            if (m_unsentOrderList.empty())
                m_unsentOrderDetailsList.clear();
            m_unsentOrderDetailsList.insert(m_unsentOrderDetailsList.end(),
                                            std::make_move_iterator(unsentLines.begin()),
                                            std::make_move_iterator(unsentLines.end()));
            m_unsentOrderList.insert(m_unsentOrderList.end(), std::make_move_iterator(unsent.begin()),
                                     std::make_move_iterator(unsent.end()));
        }
        m_orderList.insert(m_orderList.end(), std::make_move_iterator(orders.begin()),
                           std::make_move_iterator(orders.end()));
        m_orderDetailsList.insert(m_orderDetailsList.end(), std::make_move_iterator(lines.begin()),
                                  std::make_move_iterator(lines.end()));
    }
    // Set only once the lists hold the rows. If a conversion throws earlier, the old marks remain
    // and the next call reads the same rows again.
    m_readState = state;

    // Synced orders of earlier days have reached the server: drop them, lines
    // first. Nothing new can qualify while the day and the orders' sync
    // marks stay as they were after the last purge.
    const QString today = _today();
    // Runs on the first call, after a change of day, and when the tables differ from what the last
    // purge left by more than additions. A newly placed order alone does not start it.
    if (!m_purgedState || m_purgedDay != today || !m_purgedState->onlyAddedTo(state)) {
        std::function<Json(SqliteConnection &)> purge = [today = today.toStdString()](SqliteConnection &db) {
            const SqlArgs day{today};
            // The order matters: lines need their orders still present, while the last four
            // statements look for orders already gone. The state is taken after the deletions, so
            // the purge's own removals do not count as a change next time.
            db.execute(kPurgeLines, day);
            db.execute(kPurgeOrders, day);
            db.execute(kPurgePayments);
            db.execute(kPurgeUploads);
            db.execute(kPurgeNotes);
            db.execute(kPurgeVoids);
            return OrderTablesState::of(db).toJson();
        };
        // One transaction covers the deletions, so a failure midway does not leave orders without
        // their lines. The purged state and day are stored only after it succeeds; otherwise the
        // next call tries again.
        const Json after = co_await m_database.runOnConnection(std::move(purge), true);
        if (!self)
            co_return;
        m_purgedState = OrderTablesState::fromJson(after);
        m_purgedDay = today;
    }
    // Reached only by a run that completed; one that threw or outlived the provider is not
    // counted.
    ++m_fullReadCount;
}

QCoro::Task<void> OrderProvider::getTodayOrders() {
    QPointer<OrderProvider> self(this);
    // Signalled before the first await so that the page can show its loading state while the
    // database works.
    m_isLoading = true;
    emit changed();
    try {
        SqlArgs today;
        today.emplace_back(_today().toStdString());
        const std::vector<SqlRow> rows = co_await m_database.select(kSelectTodayOrders, std::move(today));
        if (!self)
            co_return;
        // An order that cannot be read fails the whole call, whereas an unreadable line is merely
        // left out and its order noted.
        m_todayOrderList = readAll<OrderModel>(rows);
        std::set<qint64> unreadable;
        if (m_todayOrderList.empty()) {
            m_todayOrderDetailsList.clear();
        } else {
            // The set lives in this coroutine's frame, so the pointer stays valid across the
            // await. The lines go into a local first, because the member may be written only after
            // the check that the provider still exists.
            std::vector<OrderDetailsModel> lines = co_await _linesOf(idsOf(m_todayOrderList), &unreadable);
            if (!self)
                co_return;
            m_todayOrderDetailsList = std::move(lines);
        }
        // Replaced even when empty, so marks from an earlier read do not linger.
        m_todayUnreadable = std::move(unreadable);
        std::map<qint64, OrderPayment> payments = co_await paymentsOf(idsOf(m_todayOrderList));
        if (!self)
            co_return;
        m_todayPayments = std::move(payments);
        std::map<qint64, OrderNotes> notes = co_await m_database.notesOfOrders(idsOf(m_todayOrderList));
        if (!self)
            co_return;
        m_todayNotes = std::move(notes);
    } catch (...) {
        // A failed read must not leave the page loading for good.
        if (self) {
            m_isLoading = false;
            emit changed();
        }
        // Passed on after the flag is reset, so the awaiting caller learns of the failure. Lists
        // replaced before the failing step keep their new content.
        throw;
    }
    m_isLoading = false;
    emit changed();
}

} // namespace brimvale
