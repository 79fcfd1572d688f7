// The counter's own records in the local file: the move of a version-1 file
// to the current schema, a newer file refused, payments with their receipt
// numbers, the rules of a void, and voids kept on payment rows by older
// files moving to rows of their own.
#include "../support/language_table.h"
#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "provider/day_book.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"
#include "sql/upload_ledger.h"
#include "platform/preference_store.h"
#include "startup/startup.h"
#include "utill/block_on.h"

#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

// The seven tables exactly as a version-1 file has them.
const char *const kVersion1Tables[] = {
    "CREATE TABLE categories (id INTEGER PRIMARY KEY, name TEXT, image TEXT, icon TEXT)",
    "CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, description TEXT, image TEXT, "
    "image_local_path TEXT, price REAL, discount REAL, discount_type TEXT, tax REAL, category_ids TEXT)",
    "CREATE TABLE attributes (id INTEGER PRIMARY KEY, product_id INTEGER, name TEXT, selection_type TEXT, "
    "variants TEXT, FOREIGN KEY(product_id) REFERENCES products(id) ON DELETE CASCADE)",
    "CREATE TABLE variants (id INTEGER PRIMARY KEY, product_attribute_id INTEGER, variant TEXT, "
    "additional_price REAL, FOREIGN KEY(product_attribute_id) REFERENCES attributes(id) ON DELETE CASCADE)",
    "CREATE TABLE config (id INTEGER PRIMARY KEY AUTOINCREMENT, app_version TEXT, has_update TEXT, "
    "subscription_done TEXT, branch_name TEXT, base_urls TEXT)",
    "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT, order_amount REAL, total_tax_amount TEXT, "
    "customer_name TEXT, customer_phone TEXT, total_variant_amount REAL, "
    "order_date TEXT DEFAULT CURRENT_TIMESTAMP, is_synced INTEGER DEFAULT 0)",
    "CREATE TABLE order_details (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER, order_id INTEGER, "
    "discount_on_product REAL, quantity INTEGER, tax_amount REAL, variants TEXT, variants_price TEXT, "
    "product_details TEXT, FOREIGN KEY(order_id) REFERENCES orders(id) ON DELETE CASCADE)",
};

// What a version-1 till leaves in its file after a day: catalogue, the
// configuration row, two orders (one synced) with their lines.
const char *const kVersion1Rows[] = {
    "INSERT INTO categories VALUES (3, 'Hot drinks', 'hot.png', '/data/hot.png')",
    "INSERT INTO products VALUES (5, 'Tea', 'hot', 'tea.png', '/data/tea.png', 2.5, 10.0, 'percent', 20.0, "
    "'[3]')",
    "INSERT INTO attributes VALUES (8, 5, 'Size', 'single', NULL)",
    "INSERT INTO variants VALUES (9, 8, 'Large', 0.5)",
    "INSERT INTO config (app_version, has_update, subscription_done, branch_name, base_urls) "
    "VALUES ('1.0', 'false', 'true', 'Harbour Street', NULL)",
    "INSERT INTO orders (order_amount, total_tax_amount, customer_name, customer_phone, total_variant_amount, "
    "order_date, is_synced) VALUES (3.25, '0.5', '', '', 0.5, '2026-12-16 09:15:00', 0)",
    "INSERT INTO order_details (product_id, order_id, discount_on_product, quantity, tax_amount, variants, "
    "variants_price, product_details) VALUES (5, 1, 0.25, 1, 0.5, "
    "'[{\"attribute_name\":\"Size\",\"selected_variants\":[{\"variant\":\"Large\",\"additional_price\":0.5}]}]', "
    "'0.5', '{\"id\":5,\"name\":\"Tea\",\"price\":2.5}')",
    "INSERT INTO orders (order_amount, total_tax_amount, customer_name, customer_phone, total_variant_amount, "
    "order_date, is_synced) VALUES (5.0, '1.0', 'Ada', '+441234', 0.0, '2026-12-15 18:00:00', 1)",
    "INSERT INTO order_details (product_id, order_id, discount_on_product, quantity, tax_amount, variants, "
    "variants_price, product_details) VALUES (5, 2, 0.25, 2, 0.5, '[]', '0.0', '{\"id\":5,\"name\":\"Tea\"}')",
};

// Runs all statements in `sql` and drops any rows they return. On failure SQLite's own message
// goes to the test log next to the statement, and the caller gets false instead of an exception.
bool runSql(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        qWarning() << sql << error;
    // sqlite3_exec allocates the message on failure and leaves the pointer null on success;
    // sqlite3_free takes null without effect, so one call covers both outcomes.
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

/// Writes a file as the version-1 program leaves it (WAL journal, user_version 1),
/// or a later one: `extra` (that version's own statements and rows) run after
/// the version-1 rows, and `version` is the file's user_version.
bool writeVersion1File(const QString &path, int version = 1, const QList<QByteArray> &extra = {}) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        return false;
    // The journal mode is stored in the file itself, so whoever opens the file later finds it in
    // WAL mode, as on a till that has been in use.
    bool ok = runSql(db, "PRAGMA journal_mode=WAL");
    // `ok &&` stops at the first failure: no later statement runs on a half-built file, and the
    // caller gets false.
    for (const char *create : kVersion1Tables)
        ok = ok && runSql(db, create);
    for (const char *row : kVersion1Rows)
        ok = ok && runSql(db, row);
    // Run after the version-1 rows because the extras build on them: version 2's rows refer to
    // orders 1 and 2, and version 3's key statement selects from the orders already in the file.
    for (const QByteArray &statement : extra)
        ok = ok && runSql(db, statement.constData());
    ok = ok && runSql(db, QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData());
    // Closing the last connection makes SQLite copy the WAL back into the main file, so the next
    // reader starts from a complete file.
    sqlite3_close(db);
    return ok;
}

/// Every row of the seven tables and their schema, read with SQLite alone:
/// what a move to a newer schema must keep.
QByteArray rawDump(const QString &path) {
    sqlite3 *db = nullptr;
    // Opened read-only, so taking a dump cannot itself change what is being compared.
    if (sqlite3_open_v2(path.toLocal8Bit().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "cannot open";
    QByteArray out;
    // Appends the result of one query to `out`: one text line per row, with a `|` after each
    // value. The queries for a table go through here one after the other, so the dump has a fixed
    // order.
    const auto dumpQuery = [&](const QByteArray &sql) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            // An error becomes part of the dump, so a table that has gone missing shows as a
            // difference from the earlier dump instead of passing unnoticed.
            out += "error: " + QByteArray(sqlite3_errmsg(db)) + '\n';
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The storage type goes in front of the value, so a change of type shows even
                // where the text stays the same: the integer 1 gives `1:1|`, the text '1' gives
                // `3:1|`. It has to be read before sqlite3_column_text, which may convert the
                // value and leave its type undefined.
                out += QByteArray::number(sqlite3_column_type(statement, i)) + ':';
                const unsigned char *text = sqlite3_column_text(statement, i);
                // SQLite returns a null pointer for NULL. It is written as empty text, and the
                // type in front still tells it apart: NULL gives `5:|`, an empty string `3:|`.
                out += text ? reinterpret_cast<const char *>(text) : "";
                out += '|';
            }
            out += '\n';
        }
        // An unfinalized statement would keep sqlite3_close from closing the connection.
        sqlite3_finalize(statement);
    };
    for (const char *table : {"categories", "products", "attributes", "variants", "config", "orders",
                              "order_details"}) {
        // sqlite_master holds the CREATE text of the table, so a column added or a table rebuilt
        // in another form changes the dump even if the rows stay equal.
        dumpQuery(QByteArray("SELECT sql FROM sqlite_master WHERE name = '") + table + "'");
        // A fixed row order is needed because dumps are compared as text; without ORDER BY, SQLite
        // promises none.
        dumpQuery(QByteArray("SELECT * FROM ") + table + " ORDER BY rowid");
    }
    sqlite3_close(db);
    return out;
}

/// Runs `statements` on the file at `path` with SQLite alone.
bool runSqlOn(const QString &path, const QList<QByteArray> &statements) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = true;
    // There is no transaction around the list: statements before a failing one stay in the file,
    // those after it do not run.
    for (const QByteArray &statement : statements)
        ok = ok && runSql(db, statement.constData());
    sqlite3_close(db);
    return ok;
}

// Waits for the query and returns the first value of its first row, so it suits queries for a
// single value. No row gives a null Json, on which `get<int>()` throws, so a missing row fails the
// test rather than reading as 0.
Json scalar(DatabaseHelper &db, std::string sql, SqlArgs args = {}) {
    const auto result = blockOn(db.select(std::move(sql), std::move(args)));
    return result.empty() ? Json() : result.front().begin().value();
}

// Builds one line of a sale. `price` is the price of one piece: cartLine(1, 3, 2.5) stands for
// three at 2.50, which the tests save in an order of 7.50.
CartModel cartLine(qint64 productId, qint64 quantity, double price) {
    CartModel line;
    line.id = productId;
    // The same id is carried as text here and as a number in `id` and `product.id`; the three have
    // to agree.
    line.productId = QString::number(productId);
    line.quantity = quantity;
    line.product.id = productId;
    line.product.name = QStringLiteral("Product %1").arg(productId);
    line.product.price = price;
    return line;
}

// Builds an order without tax, customer or extras, so `amount` is the whole total. `date` uses the
// form of the order_date column, '2026-12-16 12:00:00', and `synced` other than 0 marks the order
// as already uploaded.
OrderModel orderAt(const QString &date, double amount, qint64 synced = 0) {
    OrderModel o;
    o.orderAmount = amount;
    o.totalTaxAmount = QStringLiteral("0");
    o.customerName = QString();
    o.customerPhone = QString();
    o.totalVariantAmount = 0;
    o.orderDate = date;
    o.isSynced = synced;
    return o;
}

// Builds a payment as the counter hands it over. The receipt number is left unset, because saving
// the order is what assigns it. `createdAt` is one fixed time, whatever the date of the order.
OrderPayment paid(PaymentMethod method, double tendered, double change) {
    OrderPayment payment;
    payment.method = paymentMethodKey(method);
    payment.tendered = tendered;
    payment.changeDue = change;
    payment.createdAt = QStringLiteral("2026-12-16T10:00:00+00:00");
    return payment;
}

// The moment handed to voids and day closings. It lies on the day the tests give the providers as
// today, and a void made with it is stored as 2026-12-16T15:00:00+00:00.
const QDateTime kNow(QDate(2026, 12, 16), QTime(15, 0), Qt::UTC);

// The statements version 2 added, as it had them: payments, closed days, the
// till's running numbers.
const QList<QByteArray> kVersion2Tables{
    "CREATE TABLE order_payments (order_id INTEGER PRIMARY KEY, method TEXT, tendered REAL, "
    "change_due REAL, receipt_number INTEGER UNIQUE, created_at TEXT, voided_at TEXT, void_reason TEXT)",
    "CREATE TABLE day_closings (number INTEGER PRIMARY KEY, business_day TEXT NOT NULL, "
    "closed_at TEXT NOT NULL, last_order_id INTEGER NOT NULL, report TEXT NOT NULL)",
    "CREATE TABLE till_counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};

// What a version-2 till adds to the version-1 day: yesterday closed with a Z
// report over order 2; today two paid sales (receipts 1 and 2), the second
// voided on its payment row, as version 2 kept voids.
const QList<QByteArray> kVersion2Rows{
    "INSERT INTO day_closings (business_day, closed_at, last_order_id, report) VALUES ('2026-12-15', "
    "'2026-12-15T22:00:00+00:00', 2, '{\"day\":\"2026-12-15\",\"order_count\":1,\"gross\":5.0,"
    "\"discounts\":0.5,\"extras\":0.0,\"tax\":1.0,\"total\":5.0,\"by_method\":[{\"method\":null,"
    "\"count\":1,\"amount\":5.0}],\"cash_expected\":0.0,\"void_count\":0,\"void_amount\":0.0,"
    "\"by_product\":[{\"product_id\":5,\"name\":\"Tea\",\"quantity\":2,\"amount\":4.5}],"
    "\"first_order_id\":2,\"last_order_id\":2,\"z_number\":1,\"closed_at\":\"2026-12-15T22:00:00+00:00\"}')",
    "INSERT INTO orders (order_amount, total_tax_amount, customer_name, customer_phone, total_variant_amount, "
    "order_date, is_synced) VALUES (2.25, '0.5', '', '', 0.0, '2026-12-16 10:00:00', 0)",
    "INSERT INTO order_details (product_id, order_id, discount_on_product, quantity, tax_amount, variants, "
    "variants_price, product_details) VALUES (5, 3, 0.25, 1, 0.5, '[]', '0.0', '{\"id\":5,\"name\":\"Tea\"}')",
    "INSERT INTO till_counters (name, value) VALUES ('receipt', 1) ON CONFLICT(name) DO UPDATE SET value = value + 1",
    "INSERT INTO order_payments (order_id, method, tendered, change_due, receipt_number, created_at) "
    "VALUES (3, 'cash', 5.0, 2.75, 1, '2026-12-16T10:00:00+00:00')",
    "INSERT INTO orders (order_amount, total_tax_amount, customer_name, customer_phone, total_variant_amount, "
    "order_date, is_synced) VALUES (4.5, '1.0', '', '', 0.0, '2026-12-16 11:00:00', 0)",
    "INSERT INTO order_details (product_id, order_id, discount_on_product, quantity, tax_amount, variants, "
    "variants_price, product_details) VALUES (5, 4, 0.25, 2, 0.5, '[]', '0.0', '{\"id\":5,\"name\":\"Tea\"}')",
    "INSERT INTO till_counters (name, value) VALUES ('receipt', 1) ON CONFLICT(name) DO UPDATE SET value = value + 1",
    "INSERT INTO order_payments (order_id, method, tendered, change_due, receipt_number, created_at) "
    "VALUES (4, 'card', 4.5, 0.0, 2, '2026-12-16T11:00:00+00:00')",
    "UPDATE order_payments SET voided_at = '2026-12-16T11:05:00+00:00', void_reason = 'wrong table' "
    "WHERE order_id = 4",
};

// The statements version 3 added, as it had them: upload keys (made for the
// unsent orders already in the file) and what the back-end offers.
const QList<QByteArray> kVersion3Tables{
    "CREATE TABLE order_uploads (order_id INTEGER PRIMARY KEY, idempotency_key TEXT NOT NULL UNIQUE, "
    "sent_at TEXT, attempts INTEGER NOT NULL DEFAULT 0, server_order_id INTEGER, uploaded_at TEXT, "
    "refused_reason TEXT)",
    "CREATE TABLE server_features (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "INSERT INTO order_uploads (order_id, idempotency_key) SELECT id, "
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))) "
    "FROM orders WHERE is_synced = 0 AND id NOT IN (SELECT order_id FROM order_uploads)",
};

// A version-3 till offered the upload, sent order 3 and was cut off before
// any answer: the request may have reached the server.
const QList<QByteArray> kVersion3Rows{
    "INSERT INTO server_features (name, value) VALUES ('pos_order_upload', "
    "'{\"path\":\"/api/v1/pos-system/customer/order/upload\",\"max_batch\":50}')",
    "UPDATE order_uploads SET sent_at = '2026-12-16T10:00:05+00:00', attempts = 1 WHERE order_id = 3",
};

} // namespace

// Each test that needs a database makes its file in a temporary directory of its own, so the tests
// share no rows. The older files are written with plain SQLite and then opened through
// DatabaseHelper, which brings them to the current schema before it answers the first query. The
// checks then go through the same classes the program uses, such as OrderProvider, DayBook and
// UploadLedger, and fall back on plain SQLite where DatabaseHelper would alter or refuse the file.
class TstTillRecords final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the others. The tests below compare messages word for
    // word, so the language table has to be in place first.
    void initTestCase() { test::installLanguage(); }

    // Dumps the old file, lets DatabaseHelper move it, and dumps it again once the helper is
    // closed. It then opens the file a second time and works with an order from before payments
    // were kept.
    void versionOneFileMovesOnceKeepingEveryRow() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        QVERIFY(writeVersion1File(path));
        const QByteArray before = rawDump(path);
        // Two dumps that both failed would be equal, so the first one has to show known rows: the
        // branch name from config and the date of order 2.
        QVERIFY(before.contains("Harbour Street") && before.contains("2026-12-15 18:00:00"));
        {
            // The helper lives in a block of its own, so its connection is closed before the file
            // is dumped again below.
            DatabaseHelper db(path);
            QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
            for (const char *table : {"order_payments", "day_closings", "till_counters"})
                QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name = ?", {table}).get<int>(), 1);
            // The move makes up no payments: an old order simply has no row here.
            QCOMPARE(scalar(db, "SELECT count(*) FROM order_payments").get<int>(), 0);
            // Every unsent order gets its own upload key, a version-4 UUID.
            const auto keys = blockOn(db.select("SELECT o.id, o.is_synced, u.idempotency_key FROM orders o "
                                                "LEFT JOIN order_uploads u ON u.order_id = o.id ORDER BY o.id"));
            // With no rows the loop below would check nothing and still pass.
            QVERIFY(!keys.empty());
            // The fixed 4 is the UUID version, and [89ab] is its variant digit; the rest is any
            // lower-case hex.
            const QRegularExpression uuid(QStringLiteral(
                "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
            QSet<QString> seen;
            for (const auto &row : keys) {
                if (row["is_synced"].get<int>() != 0) {
                    // Order 2 was uploaded under version 1, so it gets no upload row. The LEFT
                    // JOIN still lists it, with a null key.
                    QVERIFY(row["idempotency_key"].is_null());
                    continue;
                }
                const QString key = QString::fromStdString(row["idempotency_key"].get<std::string>());
                QVERIFY2(uuid.match(key).hasMatch(), qPrintable(key));
                QVERIFY(!seen.contains(key));
                seen.insert(key);
            }
        }
        // The seven tables keep their exact form and every row.
        QCOMPARE(rawDump(path), before);

        // A second open finds nothing to do.
        DatabaseHelper again(path);
        // The version is unchanged and no statement of the move runs into tables that exist by
        // now.
        QCOMPARE(scalar(again, "PRAGMA user_version").get<int>(), kSchemaVersion);

        // An order written before payments were kept reads without one, and can be voided.
        OrderProvider orders(again, [] { return QDate(2026, 12, 16); });
        // Loads today's orders and their payments into the provider. Order 1 is dated the 16th and
        // order 2 the 15th, so with today fixed to the 16th one order is expected.
        blockOn(orders.getTodayOrders());
        QCOMPARE(orders.todayOrderList().size(), size_t(1));
        QVERIFY(orders.todayPayments().empty());
        // voidOrder also brings the provider's payments up to date: the map was empty a line ago,
        // and the entry for order 1 is read below without loading the day again.
        const auto voided = blockOn(orders.voidOrder(1, QStringLiteral("wrong table"), kNow));
        QVERIFY2(voided.voided, qPrintable(voided.message));
        QVERIFY(orders.todayPayments().at(1).isVoided());
        // The entry exists for the void alone. The order never had a receipt, and voiding it must
        // not use up a number.
        QCOMPARE(orders.todayPayments().at(1).receiptNumber, std::nullopt);
    }

    // The move has to be all or nothing: if one statement fails, neither the new tables made
    // before it nor the new version number may stay behind.
    void aFailedMoveLeavesTheFileAsItWas() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        // A table in the way of the move makes its second statement fail.
        QVERIFY(writeVersion1File(path, 1, {"CREATE TABLE day_closings (x)"}));
        {
            DatabaseHelper db(path);
            // Constructing the helper does not throw. The failed move comes out of the first
            // query, so that is where a caller has to expect it.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, scalar(db, "SELECT count(*) FROM orders"));
        }
        // Looked at with plain SQLite, because another DatabaseHelper would start the move again
        // instead of showing what the first try left.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toLocal8Bit().constData(), &raw), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(raw,
                                    "SELECT (SELECT user_version FROM pragma_user_version), "
                                    "(SELECT count(*) FROM sqlite_master WHERE name = 'order_payments'), "
                                    "(SELECT count(*) FROM orders)",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        // Still version 1, so a later start tries the move again from the beginning.
        QCOMPARE(sqlite3_column_int(statement, 0), 1);
        // order_payments comes before day_closings in the move, so it had been created when the
        // failure came. Finding none shows that it was rolled back.
        QCOMPARE(sqlite3_column_int(statement, 1), 0);
        QCOMPARE(sqlite3_column_int(statement, 2), 2);
        sqlite3_finalize(statement);
        sqlite3_close(raw);
    }

    // The file is compared byte for byte before and after, since even a harmless write would be a
    // change to a file this program does not understand.
    void aNewerFileIsRefusedAndLeftAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        // The tables are those of version 1 and nothing but user_version says the file is newer,
        // so the number alone has to stop the opening.
        QVERIFY(writeVersion1File(path, kSchemaVersion + 1));
        {
            // Checkpointed and back to a rollback journal, so the file alone holds it.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(path.toLocal8Bit().constData(), &raw), SQLITE_OK);
            QVERIFY(runSql(raw, "PRAGMA journal_mode=DELETE"));
            sqlite3_close(raw);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        DatabaseHelper db(path);
        // A try block instead of QVERIFY_THROWS_EXCEPTION, because the exception's version and
        // text are checked too. QFAIL leaves the test if nothing was thrown, and an exception of
        // another type is not caught here, so it fails the test as well.
        try {
            (void)scalar(db, "SELECT count(*) FROM orders");
            QFAIL("a newer file was opened");
        } catch (const SchemaTooNewError &e) {
            QCOMPARE(e.fileVersion(), kSchemaVersion + 1);
            QVERIFY2(QByteArray(e.what()).contains("newer version of Brimvale POS"), e.what());
            QVERIFY2(QByteArray(e.what()).contains("left as it is"), e.what());
        }
        // Opened again rather than kept open, so the bytes are read afresh after the refusal.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // Checked while the helper is still in scope: SQLite removes the WAL file when the last
        // connection closes, so a later check could miss that the file had been switched to WAL.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    // The program stops at start with the reason instead of opening a newer file.
    void startUpStopsOnANewerFile() {
        // Standard locations now point to Qt's test directories, so running the start steps does
        // not touch the settings or data of whoever runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        QVERIFY(writeVersion1File(dir.filePath(QStringLiteral("app.db")), kSchemaVersion + 1));
        // The preferences go to the temporary directory as well and disappear with it. The path
        // has to be set before the start steps run.
        PreferenceStore::setDefaultFilePath(dir.filePath(QStringLiteral("preferences.json")));
        releaseStartupSteps();
        try {
            // The start is given the directory, not the file, and looks for app.db there; the file
            // written above needs exactly that name.
            blockOn(runStartupSteps(StartupOptions{dir.path(), {}}));
            QFAIL("the start went on");
        } catch (const StartupError &e) {
            // The reason from the database arrives inside a StartupError, with the step that
            // failed in front, so the message says both where the start stopped and why.
            QVERIFY2(QByteArray(e.what()).startsWith("local database: "), e.what());
            QVERIFY2(QByteArray(e.what()).contains("newer version of Brimvale POS"), e.what());
        }
        releaseStartupSteps();
    }

    // Receipt numbers come from a running counter of the till, not from order ids or from the
    // payments present. The test mixes in an order without a payment and then removes a payment to
    // tell these apart.
    void paymentsGetTheTillsNextReceiptNumber() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        // Dated yesterday and already uploaded: both are needed for the purge further down to take
        // it.
        const qint64 first = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-15 12:00:00"), 10, 1),
                                                      {cartLine(1, 1, 10)}, paid(PaymentMethod::Cash, 20, 10)));
        // Stored straight through the database without a payment. It uses up an order id but no
        // receipt number, so the next paid sale gets receipt 2.
        const qint64 plain = blockOn(db.insertOrder(orderAt(QStringLiteral("2026-12-16 12:00:00"), 4),
                                                    {cartLine(2, 1, 4)}));
        const qint64 second = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-16 12:05:00"), 4),
                                                       {cartLine(2, 1, 4)}, paid(PaymentMethod::Card, 4, 0)));
        auto payments = blockOn(orders.paymentsOf({first, plain, second}));
        // Three orders are asked for and two entries come back: an order without a payment is
        // absent from the map, not present with empty fields.
        QCOMPARE(payments.size(), size_t(2));
        QCOMPARE(payments.at(first).receiptNumber, 1);
        QCOMPARE(payments.at(first).tendered, 20.0);
        QCOMPARE(payments.at(first).changeDue, 10.0);
        QCOMPARE(payments.at(second).receiptNumber, 2);
        QCOMPARE(payments.at(second).method, QStringLiteral("card"));

        // The purge of synced orders of earlier days takes their payments along;
        // receipt numbers never go back.
        blockOn(orders.fetchAllOrdersAndDetails());
        QCOMPARE(blockOn(orders.paymentsOf({first})).size(), size_t(0));
        // One payment is left after the purge, so counting rows would give number 2 a second time.
        // The counter stands at 2 and gives 3.
        const qint64 third = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-16 12:10:00"), 4),
                                                      {cartLine(2, 1, 4)}, paid(PaymentMethod::Other, 4, 0)));
        QCOMPARE(blockOn(orders.paymentsOf({third})).at(third).receiptNumber, 3);
    }

    // One row per rule of a void. In each case the order is the first in a new file, hence the
    // fixed #1 in the messages, and a closed day is the first closing, hence Z report 1.
    void voids_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("synced");
        QTest::addColumn<bool>("sent"); // a request carrying it went out, no answer yet
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("voidTwice");
        QTest::addColumn<bool>("closeDayFirst");
        QTest::addColumn<QString>("message");
        const QString today = QStringLiteral("2026-12-16 11:00:00");
        // The last second of the day before, so the rule is tested at the calendar day and not at
        // some number of hours.
        const QString yesterday = QStringLiteral("2026-12-15 23:59:59");
        const QString done = QStringLiteral("Order #1 was voided.");
        const QString closed = QStringLiteral("Order #1 is in Z report 1, which closed its day.");
        const QString notToday = QStringLiteral("Only orders of today can be voided.");
        QTest::newRow("today, not sent") << today << qint64(0) << false << QStringLiteral("wrong item") << false
                                         << false << done;
        // Whether the server has the order is unknown in this state, and the void is accepted all
        // the same.
        QTest::newRow("today, sent without an answer")
            << today << qint64(0) << true << QStringLiteral("wrong item") << false << false << done;
        QTest::newRow("today, uploaded") << today << qint64(1) << true << QStringLiteral("late") << false << false
                                         << done;
        // The first void, made by the test itself, succeeds; the message belongs to the second
        // try.
        QTest::newRow("already voided") << today << qint64(0) << false << QStringLiteral("twice") << true << false
                                        << QStringLiteral("Order #1 is already voided.");
        QTest::newRow("yesterday") << yesterday << qint64(0) << false << QStringLiteral("late") << false << false
                                   << notToday;
        QTest::newRow("uploaded yesterday") << yesterday << qint64(1) << true << QStringLiteral("late") << false
                                            << false << notToday;
        // The order is dated today, so the rule about today's orders would let it pass. It is the
        // closing that refuses, because the Z report already counts the sale.
        QTest::newRow("day closed") << today << qint64(0) << false << QStringLiteral("late") << false << true
                                    << closed;
        QTest::newRow("uploaded, day closed") << today << qint64(1) << true << QStringLiteral("late") << false
                                              << true << closed;
        // Blanks alone count as no reason.
        QTest::newRow("no reason") << today << qint64(0) << false << QStringLiteral("  ") << false << false
                                   << QStringLiteral("Give a reason for the void.");
    }
    // Makes one paid sale, brings it into the state the row asks for, tries the void, and compares
    // everything the void may and may not touch.
    void voids() {
        QFETCH(QString, date);
        QFETCH(qint64, synced);
        QFETCH(bool, sent);
        QFETCH(QString, reason);
        QFETCH(bool, voidTwice);
        QFETCH(bool, closeDayFirst);
        QFETCH(QString, message);
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        // Three pieces at 2.50 make 7.50; 10 is handed over and 2.50 goes back.
        const qint64 id = blockOn(
            orders.saveOrder(orderAt(date, 7.5, synced), {cartLine(1, 3, 2.5)}, paid(PaymentMethod::Cash, 10, 2.5)));
        // No WHERE is needed, as the file holds a single order.
        if (sent)
            blockOn(db.execute("UPDATE order_uploads SET sent_at = '2026-12-16T11:01:00+00:00'"));
        // What a void must leave as it is: the order and its payment as sold.
        const auto orderRows = blockOn(db.select("SELECT * FROM orders"));
        const auto paymentRows = blockOn(db.select("SELECT * FROM order_payments"));
        if (closeDayFirst) {
            DayBook book(db);
            QCOMPARE(blockOn(book.closeDay(QDate(2026, 12, 16), kNow)).zNumber, 1);
        }
        // A first void that failed would make the second one meaningless, so it is checked on its
        // own.
        if (voidTwice)
            QVERIFY(blockOn(orders.voidOrder(id, QStringLiteral("first"), kNow)).voided);
        const auto result = blockOn(orders.voidOrder(id, reason, kNow));
        QCOMPARE(result.message, message);
        // Derived from the expected text, so the rows need no extra column: "Order #1 was voided."
        // ends this way, "Order #1 is already voided." does not.
        const bool expectVoided = message.endsWith(QLatin1String("was voided."));
        QCOMPARE(result.voided, expectVoided);
        // Never deleted: the order and its line stay.
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders").get<int>(), 1);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_details").get<int>(), 1);
        // Whole rows are compared, so a void that wrote to any column of the order would show, the
        // upload mark included.
        QVERIFY(blockOn(db.select("SELECT * FROM orders")) == orderRows);
        QVERIFY(blockOn(db.select("SELECT * FROM order_payments")) == paymentRows);
        const auto payment = blockOn(orders.paymentsOf({id})).at(id);
        // In the row that voids twice the second try is refused, yet the order stays voided by the
        // first.
        QCOMPARE(payment.isVoided(), expectVoided || voidTwice);
        // One row at most: a refused second try must not add another.
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_voids").get<int>(), expectVoided || voidTwice ? 1 : 0);
        if (expectVoided) {
            QCOMPARE(payment.voidReason, reason);
            // The time handed in as kNow, not the clock of the machine.
            QCOMPARE(payment.voidedAt, QStringLiteral("2026-12-16T15:00:00+00:00"));
            QCOMPARE(payment.receiptNumber, 1);
            // The void's own row: its own new key, and its sale's.
            const auto rows = blockOn(db.select("SELECT v.*, u.idempotency_key AS sale_key FROM order_voids v "
                                                "JOIN order_uploads u ON u.order_id = v.order_id"));
            QCOMPARE(rows.size(), size_t(1));
            const SqlRow &row = rows.front();
            QCOMPARE(row.at("order_id").get<qint64>(), id);
            QCOMPARE(row.at("reason").get<std::string>(), reason.toStdString());
            QCOMPARE(row.at("voided_at").get<std::string>(), std::string("2026-12-16T15:00:00+00:00"));
            // The void keeps the upload key of its sale, which ties it to that sale by something
            // other than the local order id.
            QVERIFY(row.at("order_key") == row.at("sale_key"));
            const QString key = QString::fromStdString(row.at("idempotency_key").get<std::string>());
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                                       "[0-9a-f]{12}$"))
                         .match(key)
                         .hasMatch(),
                     qPrintable(key));
            // Its own key has to differ from the sale's, so the two can be told apart when they
            // are uploaded.
            QVERIFY(row.at("idempotency_key") != row.at("sale_key"));
            // The day's Z report counts it apart, not as a sale.
            DayBook book(db);
            // In the rows that reach this point the day has not been closed yet, so this is its
            // first closing and it takes in the void.
            const DayReport z = blockOn(book.closeDay(QDate(2026, 12, 16), kNow));
            // The single sale of the day was voided, so no order is left to count; its full 7.50
            // appears as the voided amount.
            QCOMPARE(z.orderCount, 0);
            QCOMPARE(z.voidCount, 1);
            QCOMPARE(z.voidAmount, 7.5);
        }
    }

    // A file of the program before voids had rows of their own kept them on
    // the payment row (an order without a payment got a row with the void
    // alone). Moving it keeps every such void, read as before, and the
    // payment rows as they were; their orders upload as they did.
    // A version-2 file, written with that version's statements: the receipt
    // numbers go on from its counter, its Z report reads back and the next
    // one follows it, its void on a payment row counts, its unsent orders
    // get upload keys, and the seven tables keep every row.
    void versionTwoFileGoesOnWhereItStopped() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        // The tables come before the rows that fill them. The file then holds orders 1 to 4: 1, 3
        // and 4 not yet uploaded, 2 uploaded and in Z report 1, and 4 voided on its payment row.
        QVERIFY(writeVersion1File(path, 2, kVersion2Tables + kVersion2Rows));
        const QByteArray before = rawDump(path);

        DatabaseHelper db(path);
        QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
        // Order 4 gets a key although it is voided: a void does not take an order out of the
        // upload.
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads WHERE order_id IN (1, 3, 4)").get<int>(), 3);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads WHERE order_id = 2").get<int>(), 0);
        // Order 4 had not been sent when the file was moved, so its void is marked to travel
        // inside the order and not on its own.
        QCOMPARE(scalar(db, "SELECT in_order FROM order_voids WHERE order_id = 4").get<int>(), 1);

        DayBook book(db);
        // The report was stored as JSON text by the older version; reading it back here shows that
        // its form is still understood.
        const auto yesterday = blockOn(book.closings(QDate(2026, 12, 15)));
        QCOMPARE(yesterday.size(), size_t(1));
        QCOMPARE(yesterday[0].zNumber, std::optional<qint64>(1));
        QCOMPARE(yesterday[0].orderCount, 1);
        QCOMPARE(yesterday[0].total, 5.0);

        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        // The fifth order of the file. Version 2 had given out receipts 1 and 2, leaving its
        // counter at 2, so this sale gets 3.
        const qint64 next = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-16 12:00:00"), 2.5),
                                                     {cartLine(5, 1, 2.5)}, paid(PaymentMethod::Cash, 5, 2.5)));
        blockOn(orders.getTodayOrders());
        QCOMPARE(orders.todayPayments().at(3).receiptNumber, 1);
        QCOMPARE(orders.todayPayments().at(next).receiptNumber, 3);
        // The void was written to the payment row and is now read from a row of its own, with the
        // same result for the pages.
        QVERIFY(orders.todayPayments().at(4).isVoided());

        // Today: orders 1 (version 1, unpaid), 3 and the new one; 4 voided.
        const DayReport z = blockOn(book.closeDay(QDate(2026, 12, 16), kNow));
        // The numbering goes on from the closing stored by version 2 instead of starting again at
        // 1.
        QCOMPARE(z.zNumber, std::optional<qint64>(2));
        QCOMPARE(z.orderCount, 3);
        // Compared in whole cents, so a rounding error in the sum of doubles cannot decide the
        // test.
        QCOMPARE(Tender::cents(z.total), 800); // 3.25 + 2.25 + 2.50
        QCOMPARE(z.voidCount, 1);
        QCOMPARE(Tender::cents(z.voidAmount), 450);

        // The seven tables: the rows they had, and the new sale after them.
        const QByteArray after = rawDump(path);
        // Equality would fail here because the new sale adds rows, so each old line has to be
        // found again in the new dump.
        for (const QByteArray &line : before.split('\n'))
            QVERIFY2(after.contains(line), line.constData());
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders").get<int>(), 5);
    }

    // A version-3 file, written with that version's statements, holding an
    // upload sent with no known outcome: after the move the order goes again
    // under the key it was sent with, marked as sent before; the offer is
    // still known without a network; a void kept on an unsent order's
    // payment row rides inside that order.
    void versionThreeFileSendsAgainUnderItsKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        // The order of the lists matters: version 3's tables include the statement that makes keys
        // for the unsent orders, so the orders must be there before it, and the row that marks
        // order 3 as sent must come after it.
        QVERIFY(writeVersion1File(path, 3, kVersion2Tables + kVersion2Rows + kVersion3Tables + kVersion3Rows));
        QString sentKey;
        {
            // The key is random in each run, so it has to be read from the file before the move.
            // Plain SQLite is used because DatabaseHelper would move the file first.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(path.toLocal8Bit().constData(), &raw), SQLITE_OK);
            sqlite3_stmt *statement = nullptr;
            QCOMPARE(sqlite3_prepare_v2(raw, "SELECT idempotency_key FROM order_uploads WHERE order_id = 3", -1,
                                        &statement, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
            // Copied into a QString at once: the text belongs to the statement and is gone after
            // sqlite3_finalize.
            sentKey = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
            sqlite3_close(raw);
        }
        QVERIFY(!sentKey.isEmpty());

        DatabaseHelper db(path);
        QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
        UploadLedger ledger(db);
        // No request is made in this test, so the answer can come from nowhere but the
        // server_features row version 3 stored.
        const auto offer = blockOn(ledger.capability());
        QVERIFY(offer);
        QCOMPARE(offer->path, QStringLiteral("/api/v1/pos-system/customer/order/upload"));
        QCOMPARE(offer->maxBatch, 50);
        const auto state = blockOn(ledger.stateOf(3));
        // Sent but without a server order id: the outcome is unknown, and the move must not turn
        // that into either sent for good or never sent.
        QVERIFY(state && state->sent && !state->serverOrderId);
        QCOMPARE(state->key, sentKey);

        const UploadBatch batch = blockOn(ledger.takeBatch(50, QStringLiteral("2026-12-16T12:00:00+00:00"), false));
        // Order 2 is missing because it was uploaded under version 1.
        QCOMPARE(batch.entries.size(), size_t(3)); // orders 1, 3 and 4
        for (const UploadBatch::Entry &entry : batch.entries) {
            // This tells how the order stood before this batch was taken. Order 3 had gone out
            // under version 3; orders 1 and 4 go for the first time.
            QCOMPARE(entry.sentBefore, entry.orderId == 3);
            // The same key lets the server recognise an order it may already have; a new one would
            // make it look like another sale.
            if (entry.orderId == 3)
                QCOMPARE(entry.key, sentKey);
        }
        const Json &sent = batch.body.at("orders");
        QCOMPARE(sent.size(), size_t(3));
        // The orders are in the batch by rising id, 1, 3, 4, so the last one is the voided order
        // 4.
        QCOMPARE(sent[2].at("local_id").get<qint64>(), qint64(4));
        QCOMPARE(sent[2].at("payment").at("voided_at").get<std::string>(), std::string("2026-12-16T11:05:00+00:00"));
        // The void of order 4 is already in that order's payment, so no separate list of voids
        // goes along.
        QVERIFY(!batch.body.contains("voids"));
    }

    // Builds the old state from a current file: saves three sales, takes the file back to version
    // 4 by hand, puts voids on two payment rows and lets the helper move it again. One sale stays
    // without a void to show that the move does not touch it.
    void voidsOfPaymentRowsMoveToTheirOwnRows() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        qint64 paidSale = 0;
        qint64 unpaidSale = 0;
        qint64 keptSale = 0;
        {
            DatabaseHelper db(path);
            OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
            paidSale = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-16 09:00:00"), 7.5),
                                                {cartLine(1, 3, 2.5)}, paid(PaymentMethod::Cash, 10, 2.5)));
            // Saved without a payment, so it has no payment row until the older form of void is
            // written for it below.
            unpaidSale = blockOn(db.insertOrder(orderAt(QStringLiteral("2026-12-16 09:10:00"), 4), {cartLine(2, 1, 4)}));
            keptSale = blockOn(orders.saveOrder(orderAt(QStringLiteral("2026-12-16 09:20:00"), 4),
                                                {cartLine(2, 1, 4)}, paid(PaymentMethod::Card, 4, 0)));
        }
        // The helper above has closed the file by now. order_voids is dropped because the move
        // creates it, and the version is set last, once the rows look as version 4 kept them. The
        // row for the unpaid sale carries the void alone, without method, amounts or receipt
        // number.
        QVERIFY(runSqlOn(path, {"DROP TABLE order_voids",
                                "UPDATE order_payments SET voided_at = '2026-12-16T09:05:00+00:00', "
                                "void_reason = 'wrong table' WHERE order_id = " + QByteArray::number(paidSale),
                                "INSERT INTO order_payments (order_id, voided_at, void_reason) VALUES (" +
                                    QByteArray::number(unpaidSale) + ", '2026-12-16T09:15:00+00:00', 'left')",
                                "PRAGMA user_version = 4"}));

        DatabaseHelper db(path);
        // As the first query on this helper it also sets off the move. The rows are kept for the
        // last check of the test, and the fixed order makes the two results comparable.
        const auto paymentRows = blockOn(db.select("SELECT * FROM order_payments ORDER BY order_id"));
        QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
        // The keys are random, so the query compares them itself and returns 1 or 0: whether the
        // void carries the key of its sale, and whether its own key is a different one.
        const auto voids = blockOn(db.select("SELECT v.order_id, v.voided_at, v.reason, v.in_order, "
                                             "v.order_key = u.idempotency_key AS keeps_sale_key, "
                                             "v.idempotency_key != u.idempotency_key AS own_key "
                                             "FROM order_voids v JOIN order_uploads u ON u.order_id = v.order_id "
                                             "ORDER BY v.order_id"));
        // Two voids for three sales: an ordinary payment row, without voided_at, gives no void.
        QCOMPARE(voids.size(), size_t(2));
        QCOMPARE(voids[0].at("order_id").get<qint64>(), paidSale);
        QCOMPARE(voids[0].at("reason").get<std::string>(), std::string("wrong table"));
        QCOMPARE(voids[1].at("order_id").get<qint64>(), unpaidSale);
        QCOMPARE(voids[1].at("voided_at").get<std::string>(), std::string("2026-12-16T09:15:00+00:00"));
        for (const SqlRow &row : voids) {
            // None of these orders had been sent, so each void goes with its order.
            QCOMPARE(row.at("in_order").get<int>(), 1);
            QCOMPARE(row.at("keeps_sale_key").get<int>(), 1);
            QCOMPARE(row.at("own_key").get<int>(), 1);
        }

        // Read as voided, as before, by the pages and the report.
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        blockOn(orders.getTodayOrders());
        QCOMPARE(orders.todayPayments().at(paidSale).voidReason, QStringLiteral("wrong table"));
        // A voided sale keeps its receipt number, so the sequence shows no gap.
        QCOMPARE(orders.todayPayments().at(paidSale).receiptNumber, 1);
        QCOMPARE(orders.todayPayments().at(unpaidSale).voidedAt, QStringLiteral("2026-12-16T09:15:00+00:00"));
        QVERIFY(!orders.todayPayments().at(keptSale).isVoided());
        DayBook book(db);
        const DayReport x = blockOn(book.xReport(QDate(2026, 12, 16)));
        QCOMPARE(x.voidCount, 2);
        // Of the three sales 7.50 and one of 4.00 are voided, which leaves one order and a total
        // of 4.00.
        QCOMPARE(x.orderCount, 1);
        QCOMPARE(x.total, 4.0);
        // Voiding again is refused: the moved void counts.
        QCOMPARE(blockOn(orders.voidOrder(paidSale, QStringLiteral("again"), kNow)).message,
                 QStringLiteral("Order #%1 is already voided.").arg(paidSale));
        // Neither the reads nor the refused void since then have written to the payment rows.
        QVERIFY(blockOn(db.select("SELECT * FROM order_payments ORDER BY order_id")) == paymentRows);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstTillRecords)
#include "tst_till_records.moc"
