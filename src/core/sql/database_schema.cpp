#include "database_schema.h"

#include "logging.h"
#include "sql/sqlite_connection.h"

#include <array>

namespace brimvale {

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

} // namespace

void prepareConnection(SqliteConnection &connection) {
    const auto journal = connection.select("PRAGMA journal_mode=WAL");
    if (journal.empty() || journal.front().begin()->get<std::string>() != "wal")
        qCWarning(lcDb) << "the database file could not switch to a WAL journal";
    connection.exec("PRAGMA synchronous=FULL");
    // Another process (a synchronisation step) may hold the file briefly.
    connection.exec("PRAGMA busy_timeout=5000");

    const auto version = connection.select("PRAGMA user_version");
    if (version.front().begin()->get<int>() != 0)
        return;

    connection.exec("BEGIN IMMEDIATE");
    try {
        // Another connection may have created the file between our open and the lock.
        if (connection.select("PRAGMA user_version").front().begin()->get<int>() == 0) {
            for (const char *create : kCreateTables)
                connection.exec(create);
            connection.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        }
        connection.exec("COMMIT");
    } catch (...) {
        connection.rollbackQuietly();
        throw;
    }
    qCInfo(lcDb) << "created the local database schema, version" << kSchemaVersion;
}

} // namespace brimvale
