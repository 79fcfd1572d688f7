#include "order_provider.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "sql/database_helper.h"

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
const std::string kPurgeLines = "DELETE FROM order_details WHERE order_id IN "
                                "(SELECT id FROM orders WHERE date(order_date) != ? AND is_synced = 1)";
const std::string kPurgeOrders = "DELETE FROM orders WHERE date(order_date) != ? AND is_synced = 1";
const std::string kSelectTodayOrders = "SELECT * FROM orders WHERE DATE(order_date) = ?";
// Payments of orders that are gone with the purge go with them.
const std::string kPurgePayments = "DELETE FROM order_payments WHERE order_id NOT IN (SELECT id FROM orders)";
const std::string kPurgeUploads = "DELETE FROM order_uploads WHERE order_id NOT IN (SELECT id FROM orders)";
const std::string kPurgeNotes = "DELETE FROM order_notes WHERE order_id NOT IN (SELECT id FROM orders)";
// Marks the order voided only while it may be: placed today, not on the
// server (nor possibly on it: sent without a known outcome), not voided yet
// and not counted in a closed day's report.
const std::string kVoidOrder =
    "INSERT INTO order_payments (order_id, voided_at, void_reason) "
    "SELECT id, ?, ? FROM orders WHERE id = ? AND is_synced = 0 AND date(order_date) = ? "
    "AND NOT EXISTS (SELECT 1 FROM day_closings c WHERE c.business_day = date(orders.order_date) "
    "AND c.last_order_id >= orders.id) "
    "AND NOT EXISTS (SELECT 1 FROM order_uploads u WHERE u.order_id = orders.id AND u.sent_at IS NOT NULL) "
    "ON CONFLICT(order_id) DO UPDATE SET voided_at = excluded.voided_at, void_reason = excluded.void_reason "
    "WHERE order_payments.voided_at IS NULL";
const std::string kVoidState =
    "SELECT o.id, o.is_synced, date(o.order_date) AS day, p.voided_at, "
    "(SELECT u.sent_at FROM order_uploads u WHERE u.order_id = o.id) AS sent_at, "
    "(SELECT max(c.number) FROM day_closings c WHERE c.business_day = date(o.order_date) "
    "AND c.last_order_id >= o.id) AS closing "
    "FROM orders o LEFT JOIN order_payments p ON p.order_id = o.id WHERE o.id = ?";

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
        try {
            lines.push_back(OrderDetailsModel::fromJson(row));
        } catch (const std::exception &e) {
            const Json &orderId = row.contains("order_id") ? row.at("order_id") : Json();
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
        if (order.id)
            ids.push_back(*order.id);
    }
    return ids;
}

// The rows of `table` (one of the order tables, never outside input) whose
// order_id is one of `orderIds`, a bounded number of ids per statement.
QCoro::Task<std::vector<SqlRow>> rowsOfOrders(DatabaseHelper &database, std::string table,
                                              std::vector<qint64> orderIds) {
    std::vector<SqlRow> rows;
    for (size_t first = 0; first < orderIds.size(); first += kIdsPerStatement) {
        const size_t count = std::min(kIdsPerStatement, orderIds.size() - first);
        // Only the count of placeholders is built; the ids are bound.
        std::string sql = "SELECT * FROM " + table + " WHERE order_id IN (";
        SqlArgs args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i) {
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

OrderProvider::OrderProvider(DatabaseHelper &database, Today today, QObject *parent)
    : OrderProvider(nullptr, database, std::move(today), parent) {}

OrderProvider::OrderProvider(std::shared_ptr<OrderRepo> repo, DatabaseHelper &database, Today today, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_today(today ? std::move(today) : Today(&QDate::currentDate))
    , m_repo(std::move(repo)) {}

OrderProvider::~OrderProvider() = default;

QString OrderProvider::_today() const {
    return m_today().toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<std::vector<OrderDetailsModel>> OrderProvider::_linesOf(std::vector<qint64> orderIds,
                                                                     std::set<qint64> *unreadable) {
    // (Named arguments: g++ 12 mishandles temporaries inside co_await expressions.)
    std::string table = "order_details";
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

QCoro::Task<std::map<qint64, OrderPayment>> OrderProvider::paymentsOf(std::vector<qint64> orderIds) {
    std::map<qint64, OrderPayment> payments;
    std::string table = "order_payments";
    const std::vector<SqlRow> rows = co_await rowsOfOrders(m_database, std::move(table), std::move(orderIds));
    for (const SqlRow &row : rows) {
        OrderPayment payment = OrderPayment::fromJson(row);
        const qint64 id = payment.orderId;
        payments.insert_or_assign(id, std::move(payment));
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
    sale.lines = co_await _linesOf(ids);
    std::map<qint64, OrderPayment> payments = co_await paymentsOf(ids);
    if (auto found = payments.find(orderId); found != payments.end())
        sale.payment = std::move(found->second);
    sale.notes = co_await m_database.orderNotes(orderId);
    co_return sale;
}

QCoro::Task<OrderProvider::VoidResult> OrderProvider::voidOrder(qint64 orderId, QString reason, QDateTime now) {
    QPointer<OrderProvider> self(this);
    reason = reason.simplified();
    if (reason.isEmpty())
        co_return VoidResult{false, getTranslated(QStringLiteral("void_reason_required"))};
    const std::string today = now.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    SqlArgs voidArgs{paymentTimestamp(now).toStdString(), reason.toStdString(), orderId, today};
    const qint64 changed = co_await m_database.execute(kVoidOrder, std::move(voidArgs));
    if (changed > 0) {
        if (self)
            co_await getTodayOrders();
        co_return VoidResult{true, getTranslated(QStringLiteral("void_done")).arg(orderId)};
    }
    // Say why it was refused.
    SqlArgs stateArgs{orderId};
    const std::vector<SqlRow> rows = co_await m_database.select(kVoidState, std::move(stateArgs));
    if (rows.empty())
        co_return VoidResult{false, getTranslated(QStringLiteral("void_not_found")).arg(orderId)};
    const SqlRow &row = rows.front();
    if (!row["voided_at"].is_null())
        co_return VoidResult{false, getTranslated(QStringLiteral("void_already")).arg(orderId)};
    if (row["is_synced"].is_number_integer() && row["is_synced"].get<qint64>() != 0)
        co_return VoidResult{false, getTranslated(QStringLiteral("void_synced")).arg(orderId)};
    if (!row["sent_at"].is_null())
        co_return VoidResult{false, getTranslated(QStringLiteral("void_sent")).arg(orderId)};
    if (!row["closing"].is_null())
        co_return VoidResult{
            false,
            getTranslated(QStringLiteral("void_closed_day")).arg(orderId).arg(row["closing"].get<qint64>())};
    co_return VoidResult{false, getTranslated(QStringLiteral("void_only_today"))};
}

QCoro::Task<void> OrderProvider::fetchAllOrdersAndDetails() {
    QPointer<OrderProvider> self(this);
    std::vector<SqlRow> rows = co_await m_database.select(kSelectOrders);
    if (!self)
        co_return;
    m_orderList = readAll<OrderModel>(rows);

    SqlArgs unsent;
    unsent.emplace_back(0);
    rows = co_await m_database.select(kSelectOrdersBySync, std::move(unsent));
    if (!self)
        co_return;
    m_unsentOrderList = readAll<OrderModel>(rows);

    rows = co_await m_database.select(kSelectLines);
    if (!self)
        co_return;
    std::set<qint64> unreadable;
    m_orderDetailsList = readLines(rows, unreadable);

    if (std::vector<qint64> unsentIds = idsOf(m_unsentOrderList); !unsentIds.empty()) {
        std::vector<OrderDetailsModel> lines = co_await _linesOf(std::move(unsentIds), &unreadable);
        if (!self)
            co_return;
        m_unsentOrderDetailsList = std::move(lines);
    }

    // Synced orders of earlier days have reached the server: drop them, lines first.
    SqlArgs today;
    today.emplace_back(_today().toStdString());
    co_await m_database.execute(kPurgeLines, today);
    co_await m_database.execute(kPurgeOrders, today);
    co_await m_database.execute(kPurgePayments);
    co_await m_database.execute(kPurgeUploads);
    co_await m_database.execute(kPurgeNotes);
    if (self)
        ++m_fullReadCount;
}

QCoro::Task<void> OrderProvider::getTodayOrders() {
    QPointer<OrderProvider> self(this);
    m_isLoading = true;
    emit changed();
    try {
        SqlArgs today;
        today.emplace_back(_today().toStdString());
        const std::vector<SqlRow> rows = co_await m_database.select(kSelectTodayOrders, std::move(today));
        if (!self)
            co_return;
        m_todayOrderList = readAll<OrderModel>(rows);
        std::set<qint64> unreadable;
        if (m_todayOrderList.empty()) {
            m_todayOrderDetailsList.clear();
        } else {
            std::vector<OrderDetailsModel> lines = co_await _linesOf(idsOf(m_todayOrderList), &unreadable);
            if (!self)
                co_return;
            m_todayOrderDetailsList = std::move(lines);
        }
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
        throw;
    }
    m_isLoading = false;
    emit changed();
}

} // namespace brimvale
