#include "database_schema.h"

#include "logging.h"
#include "sql/sqlite_connection.h"

#include <sqlite3.h>

#include <array>
#include <span>

namespace brimvale {

// Keys are version-4 UUIDs made by SQLite's own random source.
#define BRIMVALE_SQL_NEW_UUID                                                                                  \
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || " \
    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))"

const char *const kSqlNewUuid = BRIMVALE_SQL_NEW_UUID;

const char *const kSqlBackfillUploadKeys =
    "INSERT INTO order_uploads (order_id, idempotency_key) SELECT id, " BRIMVALE_SQL_NEW_UUID " "
    "FROM orders WHERE is_synced = 0 AND id NOT IN (SELECT order_id FROM order_uploads)";

namespace {

// Created in this order on a new file. Foreign keys stay off: the cascade
// clauses are declarations only and the order purge deletes lines itself.
constexpr std::array<const char *, 7> kCreateTables{
    "CREATE TABLE categories (id INTEGER PRIMARY KEY, name TEXT, image TEXT, icon TEXT)",
    "CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, description TEXT, image TEXT, "
    "image_local_path TEXT, price REAL, discount REAL, discount_type TEXT, tax REAL, category_ids TEXT)",
    "CREATE TABLE attributes (id INTEGER PRIMARY KEY, product_id INTEGER, name TEXT, selection_type TEXT, "
    "variants TEXT, FOREIGN KEY(product_id) REFERENCES products(id) ON DELETE CASCADE)",
    "CREATE TABLE variants (id INTEGER PRIMARY KEY, product_attribute_id INTEGER, variant TEXT, "
    "additional_price REAL, "
    "FOREIGN KEY(product_attribute_id) REFERENCES attributes(id) ON DELETE CASCADE)",
    "CREATE TABLE config (id INTEGER PRIMARY KEY AUTOINCREMENT, app_version TEXT, has_update TEXT, "
    "subscription_done TEXT, branch_name TEXT, base_urls TEXT)",
    "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT, order_amount REAL, total_tax_amount TEXT, "
    "customer_name TEXT, customer_phone TEXT, total_variant_amount REAL, "
    "order_date TEXT DEFAULT CURRENT_TIMESTAMP, is_synced INTEGER DEFAULT 0)",
    "CREATE TABLE order_details (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER, order_id INTEGER, "
    "discount_on_product REAL, quantity INTEGER, tax_amount REAL, variants TEXT, variants_price TEXT, "
    "product_details TEXT, FOREIGN KEY(order_id) REFERENCES orders(id) ON DELETE CASCADE)",
};

// Version 2: the counter's own records beside the seven tables, which keep
// their form. How each order was paid (one row per order; a row may be
// missing for orders written before it existed), the closed days with their
// stored Z reports, and the till's running numbers.
constexpr std::array<const char *, 3> kVersion2{
    "CREATE TABLE order_payments (order_id INTEGER PRIMARY KEY, method TEXT, tendered REAL, "
    "change_due REAL, receipt_number INTEGER UNIQUE, created_at TEXT, voided_at TEXT, void_reason TEXT)",
    "CREATE TABLE day_closings (number INTEGER PRIMARY KEY, business_day TEXT NOT NULL, "
    "closed_at TEXT NOT NULL, last_order_id INTEGER NOT NULL, report TEXT NOT NULL)",
    "CREATE TABLE till_counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};

// Version 3: how each order travels to the back office. One row per order
// with the key the back-end stores it under (made when the order is placed,
// never reused), when a request carrying it was sent, the server's id once
// stored, or the server's reason for refusing it. Orders already in the file
// and not yet synced get their keys here. And what the back-end last said it
// offers (the upload call), so a start without a network still knows it.
const std::array<const char *, 3> kVersion3{
    "CREATE TABLE order_uploads (order_id INTEGER PRIMARY KEY, idempotency_key TEXT NOT NULL UNIQUE, "
    "sent_at TEXT, attempts INTEGER NOT NULL DEFAULT 0, server_order_id INTEGER, uploaded_at TEXT, "
    "refused_reason TEXT)",
    "CREATE TABLE server_features (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    kSqlBackfillUploadKeys,
};

// Version 4: what the counter keeps beside an order and before it. The
// notes of an order (order_detail_id 0) and of its lines (their
// order_details id), written in the order's own transaction; the carts put
// on hold, each whole as CartSnapshot JSON with what their list shows; and
// the one working cart, rewritten after every change, so a crash or restart
// finds the order being built.
const std::array<const char *, 3> kVersion4{
    "CREATE TABLE order_notes (order_id INTEGER NOT NULL, order_detail_id INTEGER NOT NULL DEFAULT 0, "
    "note TEXT NOT NULL, PRIMARY KEY (order_id, order_detail_id))",
    "CREATE TABLE held_carts (id INTEGER PRIMARY KEY AUTOINCREMENT, held_at TEXT NOT NULL, amount REAL NOT NULL, "
    "line_count INTEGER NOT NULL, customer_name TEXT NOT NULL DEFAULT '', cart TEXT NOT NULL)",
    "CREATE TABLE working_cart (id INTEGER PRIMARY KEY CHECK (id = 1), saved_at TEXT NOT NULL, cart TEXT NOT NULL)",
};

// Version 5: a void is a record of its own that refers to its order; the
// order and its payment stay as they were sold. Each void has its own key at
// the back office and carries the key of its sale (order_key), so it can
// still go after its order was purged. `in_order` 1: the void travels inside
// its order's upload (the payment's voided_at), as voids made before a
// sale's first sending did when the back-end took no voids of their own;
// such a void is never sent apart. Voids of older files, kept on their
// payment rows, move here in that form; the payment rows keep their columns
// so their orders' upload stays what it was.
const std::array<const char *, 2> kVersion5{
    "CREATE TABLE order_voids (id INTEGER PRIMARY KEY AUTOINCREMENT, order_id INTEGER NOT NULL UNIQUE, "
    "idempotency_key TEXT NOT NULL UNIQUE, order_key TEXT, voided_at TEXT NOT NULL, reason TEXT NOT NULL, "
    "in_order INTEGER NOT NULL DEFAULT 0, sent_at TEXT, attempts INTEGER NOT NULL DEFAULT 0, "
    "server_order_id INTEGER, uploaded_at TEXT, refused_reason TEXT)",
    "INSERT INTO order_voids (order_id, idempotency_key, order_key, voided_at, reason, in_order) "
    "SELECT p.order_id, " BRIMVALE_SQL_NEW_UUID ", "
    "(SELECT u.idempotency_key FROM order_uploads u WHERE u.order_id = p.order_id), p.voided_at, "
    "coalesce(p.void_reason, ''), 1 FROM order_payments p WHERE p.voided_at IS NOT NULL ORDER BY p.order_id",
};

// Version 6: indexes for a file that holds a year of sales. The day's
// orders are found by their day, an order's lines by their order, without
// reading every row; the tables themselves stay as they are.
const std::array<const char *, 2> kVersion6{
    "CREATE INDEX IF NOT EXISTS orders_by_day ON orders (date(order_date))",
    "CREATE INDEX IF NOT EXISTS order_details_by_order ON order_details (order_id)",
};

#undef BRIMVALE_SQL_NEW_UUID

struct Migration {
    int version; // the version the file has after it
    std::span<const char *const> statements;
};

const std::array<Migration, 5> kMigrations{Migration{2, kVersion2}, Migration{3, kVersion3},
                                           Migration{4, kVersion4}, Migration{5, kVersion5},
                                           Migration{6, kVersion6}};

int userVersion(SqliteConnection &connection) {
    return connection.select("PRAGMA user_version").front().begin()->get<int>();
}

} // namespace

SchemaTooNewError::SchemaTooNewError(int fileVersion, const std::string &path)
    : DatabaseError(SQLITE_CANTOPEN,
                    "the local database" + (path.empty() ? std::string() : " " + path) +
                        " was written by a newer version of Brimvale POS (schema version " +
                        std::to_string(fileVersion) + "; this version knows up to " +
                        std::to_string(kSchemaVersion) +
                        "). It was left as it is: install the newer version to use it.",
                    {})
    , m_fileVersion(fileVersion) {}

void prepareConnection(SqliteConnection &connection, const std::string &path) {
    // Read before anything is written: a newer file must stay as it is.
    if (const int version = userVersion(connection); version > kSchemaVersion)
        throw SchemaTooNewError(version, path);

    const auto journal = connection.select("PRAGMA journal_mode=WAL");
    if (journal.empty() || journal.front().begin()->get<std::string>() != "wal")
        qCWarning(lcDb) << "the database file could not switch to a WAL journal";
    connection.exec("PRAGMA synchronous=FULL");
    // Another process (a synchronisation step) may hold the file briefly.
    connection.exec("PRAGMA busy_timeout=5000");

    if (userVersion(connection) == kSchemaVersion)
        return;

    connection.exec("BEGIN IMMEDIATE");
    int from = 0;
    try {
        // Another connection may have created or migrated the file between
        // our first look and the lock.
        from = userVersion(connection);
        if (from > kSchemaVersion)
            throw SchemaTooNewError(from, path);
        if (from < kSchemaVersion) {
            if (from == 0) {
                for (const char *create : kCreateTables)
                    connection.exec(create);
            }
            for (const Migration &migration : kMigrations) {
                if (migration.version <= std::max(from, 1))
                    continue;
                for (const char *statement : migration.statements)
                    connection.exec(statement);
            }
            connection.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        }
        connection.exec("COMMIT");
    } catch (...) {
        connection.rollbackQuietly();
        throw;
    }
    if (from == 0)
        qCInfo(lcDb) << "created the local database schema, version" << kSchemaVersion;
    else if (from < kSchemaVersion)
        qCInfo(lcDb) << "moved the local database from schema version" << from << "to" << kSchemaVersion;
}

} // namespace brimvale
