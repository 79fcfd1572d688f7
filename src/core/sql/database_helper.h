#pragma once

#include "data/model/order_payment.h"
#include "sql/database_error.h"
#include "sql/sqlite_connection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

class DatabaseThread;
struct ProductModel;
struct CategoryModel;
struct Attribute;
struct Variant;
struct ConfigModel;
struct OrderModel;
struct CartModel;
struct CartSnapshot;
struct HeldCartSummary;
struct OrderNotes;

/// The local database file and its one connection, owned by a thread of its
/// own. Every operation is queued there and awaited; statements run one at a
/// time in the order they were queued, and the calling thread never waits for
/// the file. Writes complete once they are committed to disk (WAL journal,
/// synchronous=FULL); writes queued back to back share one commit.
///
/// Operations must be awaited on the thread that created the helper (the UI
/// thread). Failures reach the caller as DatabaseError (or RecordError for a
/// stored value that does not read as its record).
class DatabaseHelper final {
public:
    /// The path of the process's database, "app.db" in the data folder (the
    /// registry's helper is made on it). Throws while no folder is decided.
    [[nodiscard]] static QString processFilePath();

    /// A helper on the file at `filePath`; tests and tools use their own files.
    explicit DatabaseHelper(const QString &filePath);
    /// Runs what is still queued, then closes the file. Await every operation first.
    ~DatabaseHelper();
    DatabaseHelper(const DatabaseHelper &) = delete;
    DatabaseHelper &operator=(const DatabaseHelper &) = delete;

    [[nodiscard]] QString filePath() const;

    /// Runs a query; each row maps column names to values in column order.
    [[nodiscard]] QCoro::Task<std::vector<SqlRow>> select(std::string sql, SqlArgs args = {});
    /// Runs one writing statement; returns the number of rows it changed.
    [[nodiscard]] QCoro::Task<qint64> execute(std::string sql, SqlArgs args = {});
    /// Inserts `row` (column → value) into `table`, replacing a row with the
    /// same key when `orReplace`; returns the row id.
    [[nodiscard]] QCoro::Task<qint64> insertRow(std::string table, SqlRow row, bool orReplace = false);

    /// Inserts every row of `rows` into `table` in one transaction, each on
    /// its own: a row that fails is left out and the others are stored.
    /// Returns, per row, why it was not stored (empty when it was).
    [[nodiscard]] QCoro::Task<std::vector<std::string>> insertRows(std::string table, std::vector<SqlRow> rows,
                                                                   bool orReplace = false);

    /// Runs `work` on the connection as one read (several selects see the
    /// same file), or, with `write`, as one transaction that stands or falls
    /// together; returns what it returns.
    [[nodiscard]] QCoro::Task<nlohmann::ordered_json>
    runOnConnection(std::function<nlohmann::ordered_json(SqliteConnection &)> work, bool write = false);

    // Catalogue rows, each an INSERT OR REPLACE of the record's JSON form.
    [[nodiscard]] QCoro::Task<qint64> insertProduct(ProductModel product);
    [[nodiscard]] QCoro::Task<qint64> insertCategory(CategoryModel category);
    [[nodiscard]] QCoro::Task<qint64> insertAttribute(Attribute attribute);
    [[nodiscard]] QCoro::Task<qint64> insertVariant(Variant variant);

    /// Replaces the one stored configuration row. Base URLs are kept as their
    /// JSON text; the demonstration credentials are never stored.
    [[nodiscard]] QCoro::Task<qint64> insertConfig(ConfigModel config);
    /// The stored configuration, or none when the table is empty.
    [[nodiscard]] QCoro::Task<std::optional<ConfigModel>> getConfig();

    /// Writes an order (not yet synced) and one line per cart line, in cart
    /// order, in one transaction: either all of it is stored or nothing is.
    /// `orderNote` and each line's note (trimmed; an empty one writes
    /// nothing) go into order_notes in the same transaction. Returns the new
    /// order's id. An order whose amount is below 0 (or not a number) is
    /// never stored: std::invalid_argument, and nothing is written.
    [[nodiscard]] QCoro::Task<qint64> insertOrder(OrderModel order, std::vector<CartModel> lines,
                                                  QString orderNote = {});
    /// The same with how it was paid: the payment row (its order id filled
    /// in, and the till's next receipt number) is part of the transaction.
    /// Returns the new order's id.
    [[nodiscard]] QCoro::Task<qint64> insertOrder(OrderModel order, std::vector<CartModel> lines,
                                                  OrderPayment payment, QString orderNote = {});
    /// The notes stored with order `orderId` (empty when it has none).
    [[nodiscard]] QCoro::Task<OrderNotes> orderNotes(qint64 orderId);
    /// The notes of each of `orderIds` that has any, by order id.
    [[nodiscard]] QCoro::Task<std::map<qint64, OrderNotes>> notesOfOrders(std::vector<qint64> orderIds);

    // The counter's carts, each kept whole as CartSnapshot JSON. Every write
    // is one transaction.

    /// Keeps `snapshot` as the working cart, saved at `savedAt`; an empty
    /// snapshot (CartSnapshot::isEmpty) deletes it.
    [[nodiscard]] QCoro::Task<void> saveWorkingCart(CartSnapshot snapshot, QString savedAt);
    /// The working cart; none when there is none. Throws RecordError when it
    /// cannot be read at all.
    [[nodiscard]] QCoro::Task<std::optional<CartSnapshot>> loadWorkingCart();
    /// Stores `snapshot` as a held cart held at `heldAt` ("yyyy-MM-dd
    /// HH:mm:ss"); returns its id.
    [[nodiscard]] QCoro::Task<qint64> holdCart(CartSnapshot snapshot, QString heldAt);
    /// The held carts, newest first.
    [[nodiscard]] QCoro::Task<std::vector<HeldCartSummary>> heldCarts();
    /// Reads held cart `id` and deletes it, in one transaction; none when it
    /// is not there. A cart that cannot be read, wholly or in one of its
    /// lines, throws (RecordError, UnreadableCartError) and stays as it is.
    [[nodiscard]] QCoro::Task<std::optional<CartSnapshot>> takeHeldCart(qint64 id);
    /// Takes held cart `id` and holds `current` instead, in one transaction;
    /// none, and nothing held, when `id` is not there.
    [[nodiscard]] QCoro::Task<std::optional<CartSnapshot>> swapHeldCart(qint64 id, CartSnapshot current,
                                                                      QString heldAt);
    /// Deletes held cart `id`; false when it was not there.
    [[nodiscard]] QCoro::Task<bool> deleteHeldCart(qint64 id);
    /// Puts the working cart on hold as it is stored, byte for byte, listed
    /// with `summary`'s amount, line count and customer (its id and time are
    /// made here), so that a cart this program cannot read in full is kept
    /// before anything saves over it. The working cart itself stays. Returns
    /// the held cart's id; none when there is no working cart.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> setAsideWorkingCart(HeldCartSummary summary, QString heldAt);

    /// Keeps the database thread from starting queued work while it lives;
    /// what was queued meanwhile then runs (and commits) together.
    class QueueHold final {
    public:
        explicit QueueHold(DatabaseThread &thread);
        ~QueueHold();
        QueueHold(const QueueHold &) = delete;
        QueueHold &operator=(const QueueHold &) = delete;

    private:
        DatabaseThread &m_thread;
    };
    [[nodiscard]] std::unique_ptr<QueueHold> holdQueue();

private:
    [[nodiscard]] QCoro::Task<qint64> insertOrderWith(OrderModel order, std::vector<CartModel> lines,
                                                      std::optional<OrderPayment> payment, QString orderNote);

    std::unique_ptr<DatabaseThread> m_thread;
};

} // namespace brimvale
