// The carts of DatabaseHelper: the working cart, the held carts, and the
// notes stored with orders.
#include "database_helper.h"

#include "data/model/cart_snapshot.h"
#include "data/model/json_fields.h"
#include "data/model/record_error.h"
#include "sql/database_thread.h"

namespace brimvale {

namespace {

using Kind = DatabaseJob::Kind;
using Json = nlohmann::ordered_json;

// The row id is fixed at 1, so saving never adds a second cart: the first save inserts the row,
// and each later one runs into the conflict on id and overwrites saved_at and cart in place.
constexpr const char *kSaveWorkingCart =
    "INSERT INTO working_cart (id, saved_at, cart) VALUES (1, ?, ?) "
    "ON CONFLICT(id) DO UPDATE SET saved_at = excluded.saved_at, cart = excluded.cart";
constexpr const char *kDeleteWorkingCart = "DELETE FROM working_cart";
constexpr const char *kLoadWorkingCart = "SELECT cart FROM working_cart WHERE id = 1";
// The columns stand in the order in which holdArgs lists its values; change both together.
constexpr const char *kHoldCart =
    "INSERT INTO held_carts (held_at, amount, line_count, customer_name, cart) VALUES (?, ?, ?, ?, ?)";
// Newest first; carts held within the same second by the order they were held.
constexpr const char *kHeldCarts =
    "SELECT id, held_at, amount, line_count, customer_name FROM held_carts ORDER BY held_at DESC, id DESC";
constexpr const char *kHeldCart = "SELECT cart FROM held_carts WHERE id = ?";
constexpr const char *kDeleteHeldCart = "DELETE FROM held_carts WHERE id = ?";
// Copies the cart column inside SQLite, so the stored text is never parsed and an unreadable cart
// can be copied too. The four marks take the time, amount, line count and customer name, in that
// order.
constexpr const char *kSetAsideWorkingCart =
    "INSERT INTO held_carts (held_at, amount, line_count, customer_name, cart) "
    "SELECT ?, ?, ?, ?, cart FROM working_cart WHERE id = 1";
constexpr const char *kOrderNotes = "SELECT order_detail_id, note FROM order_notes WHERE order_id = ?";

/// The snapshot stored as `text` (a cart column).
CartSnapshot storedCart(const Json &text) {
    // A NULL or numeric column is refused here; without the check, get<std::string>() would throw
    // nlohmann's own type error instead of a RecordError.
    if (!text.is_string())
        throw RecordError("CartSnapshot", {}, "the stored cart is not text");
    return CartSnapshot::fromStoredText(text.get<std::string>());
}

/// The arguments of kHoldCart for `snapshot`.
SqlArgs holdArgs(const CartSnapshot &snapshot, const QString &heldAt) {
    // Amount, line count and customer name are copied out of the snapshot into columns of their
    // own, which lets heldCarts list a cart without parsing its JSON.
    return SqlArgs{heldAt.toStdString(), snapshot.amountToPay(), qint64(snapshot.lines.size()),
                   snapshot.customerName.toStdString(), snapshot.toJson().dump()};
}

// A value that is not text, such as a NULL column, gives a null QString instead of an exception.
QString textOf(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

QCoro::Task<void> DatabaseHelper::saveWorkingCart(CartSnapshot snapshot, QString savedAt) {
    const bool empty = snapshot.isEmpty();
    SqlArgs args;
    // The cart becomes JSON text before the job is queued, so the closure takes only a flag and
    // finished arguments to the database thread. For an empty cart the arguments stay empty, as
    // the DELETE has no marks to fill.
    if (!empty)
        args = SqlArgs{savedAt.toStdString(), snapshot.toJson().dump()};
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction, [empty, args = std::move(args)](SqliteConnection &db) {
        return empty ? db.execute(kDeleteWorkingCart) : db.execute(kSaveWorkingCart, args);
    });
    (void)co_await std::move(call);
}

QCoro::Task<std::optional<CartSnapshot>> DatabaseHelper::loadWorkingCart() {
    DatabaseCall<std::vector<SqlRow>> call(*m_thread, Kind::Read,
                                           [](SqliteConnection &db) { return db.select(kLoadWorkingCart); });
    const std::vector<SqlRow> rows = co_await std::move(call);
    if (rows.empty())
        co_return std::nullopt;
    co_return storedCart(rows.front().at("cart"));
}

QCoro::Task<qint64> DatabaseHelper::holdCart(CartSnapshot snapshot, QString heldAt) {
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction,
                              [args = holdArgs(snapshot, heldAt)](SqliteConnection &db) {
                                  return db.insert(kHoldCart, args);
                              });
    co_return co_await std::move(call);
}

QCoro::Task<std::vector<HeldCartSummary>> DatabaseHelper::heldCarts() {
    DatabaseCall<std::vector<SqlRow>> call(*m_thread, Kind::Read,
                                           [](SqliteConnection &db) { return db.select(kHeldCarts); });
    const std::vector<SqlRow> rows = co_await std::move(call);
    std::vector<HeldCartSummary> held;
    held.reserve(rows.size());
    for (const SqlRow &row : rows) {
        HeldCartSummary summary;
        // The id must be an integer, or get throws and the whole list fails. The other columns
        // fall back to 0 or an empty text, so a NULL amount still leaves the cart listed and
        // possible to take.
        summary.id = row.at("id").get<qint64>();
        summary.heldAt = textOf(row.at("held_at"));
        summary.amount = row.at("amount").is_number() ? row.at("amount").get<double>() : 0.0;
        summary.lineCount = row.at("line_count").is_number_integer() ? row.at("line_count").get<int>() : 0;
        summary.customerName = textOf(row.at("customer_name"));
        held.push_back(std::move(summary));
    }
    co_return held;
}

namespace {

/// Reads held cart `id` and deletes it; none when there is no such cart. A
/// cart that cannot be read, or holds a line that cannot, throws before it
/// is deleted.
std::optional<CartSnapshot> takeOn(SqliteConnection &db, qint64 id) {
    const std::vector<SqlRow> rows = db.select(kHeldCart, SqlArgs{id});
    if (rows.empty())
        return std::nullopt;
    CartSnapshot taken = storedCart(rows.front().at("cart"));
    // A cart can be read with some of its lines missing, counted in linesLeftOut. With a count of
    // 2, deleting the row now would lose those two lines for good.
    if (taken.linesLeftOut > 0)
        throw UnreadableCartError(taken.linesLeftOut);
    db.execute(kDeleteHeldCart, SqlArgs{id});
    return taken;
}

} // namespace

QCoro::Task<std::optional<CartSnapshot>> DatabaseHelper::takeHeldCart(qint64 id) {
    // Reading and deleting form one job, so no other queued job comes between them. A second take
    // of the same id finds no row and returns none.
    DatabaseCall<std::optional<CartSnapshot>> call(*m_thread, Kind::WriteTransaction,
                                                   [id](SqliteConnection &db) { return takeOn(db, id); });
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<CartSnapshot>> DatabaseHelper::swapHeldCart(qint64 id, CartSnapshot current,
                                                                      QString heldAt) {
    DatabaseCall<std::optional<CartSnapshot>> call(
        *m_thread, Kind::WriteTransaction, [id, args = holdArgs(current, heldAt)](SqliteConnection &db) {
            // The old cart is taken before the new one is stored. If it is gone or unreadable,
            // `current` is not held; if the insert fails, the transaction also brings the taken
            // cart back. The cart now held gets a new row and does not reuse `id`.
            std::optional<CartSnapshot> taken = takeOn(db, id);
            if (taken)
                db.insert(kHoldCart, args);
            return taken;
        });
    co_return co_await std::move(call);
}

QCoro::Task<bool> DatabaseHelper::deleteHeldCart(qint64 id) {
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction,
                              [id](SqliteConnection &db) { return db.execute(kDeleteHeldCart, SqlArgs{id}); });
    // co_await binds tighter than the comparison, so this tests the number of deleted rows: 1
    // gives true, 0 gives false.
    co_return co_await std::move(call) > 0;
}

QCoro::Task<std::optional<qint64>> DatabaseHelper::setAsideWorkingCart(HeldCartSummary summary, QString heldAt) {
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction,
                              [args = SqlArgs{heldAt.toStdString(), summary.amount, qint64(summary.lineCount),
                                              summary.customerName.toStdString()}](SqliteConnection &db) {
                                  // An INSERT ... SELECT that finds no source row succeeds without
                                  // adding one, so its result could not show that the cart was
                                  // absent. The check shares the transaction with the insert, and
                                  // 0 stands for none because it is turned into nullopt below.
                                  if (db.select(kLoadWorkingCart).empty())
                                      return qint64(0);
                                  return db.insert(kSetAsideWorkingCart, args);
                              });
    const qint64 id = co_await std::move(call);
    co_return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

QCoro::Task<OrderNotes> DatabaseHelper::orderNotes(qint64 orderId) {
    std::vector<qint64> ids{orderId};
    std::map<qint64, OrderNotes> notes = co_await notesOfOrders(std::move(ids));
    // For an order without notes the map has no entry; operator[] then adds an empty OrderNotes,
    // which is what the caller gets.
    co_return notes[orderId];
}

QCoro::Task<std::map<qint64, OrderNotes>> DatabaseHelper::notesOfOrders(std::vector<qint64> orderIds) {
    DatabaseCall<std::vector<SqlRow>> call(*m_thread, Kind::Read, [orderIds = std::move(orderIds)](SqliteConnection &db) {
        std::vector<SqlRow> rows;
        // All ids are looked up within one read job, so the caller waits for the database thread
        // once, however many orders it asks for.
        for (const qint64 id : orderIds) {
            for (SqlRow &row : db.select(kOrderNotes, SqlArgs{id})) {
                // The query does not select the order id, so each row is tagged with it here; the
                // loop that builds the map relies on this key.
                row["order_id"] = id;
                rows.push_back(std::move(row));
            }
        }
        return rows;
    });
    const std::vector<SqlRow> rows = co_await std::move(call);
    std::map<qint64, OrderNotes> notes;
    for (const SqlRow &row : rows) {
        OrderNotes &of = notes[row.at("order_id").get<qint64>()];
        const qint64 lineId = row.at("order_detail_id").get<qint64>();
        // Line id 0 marks the note of the order itself. For order 7, the rows (0, "Gift") and (12,
        // "No sugar") give notes[7].orderNote = "Gift" and notes[7].lineNotes[12] = "No sugar".
        if (lineId == 0)
            of.orderNote = textOf(row.at("note"));
        else
            of.lineNotes[lineId] = textOf(row.at("note"));
    }
    co_return notes;
}

} // namespace brimvale
