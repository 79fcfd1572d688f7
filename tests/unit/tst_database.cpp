// The local database: schema of a new file, row mapping of the records, the
// configuration row, the order writer and the database thread's queue.
#include "data/model/attribute_model.h"
#include "data/model/cart_model.h"
#include "data/model/category_model.h"
#include "data/model/config_model.h"
#include "data/model/order_model.h"
#include "data/model/product_model.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"
#include "utill/block_on.h"

#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

// Gives each test its own folder, which QTemporaryDir deletes when the object goes. open() makes a
// new helper on the same path each time, so a test can close the file and open it again. Declare
// this object before the helper, so that the helper is destroyed before its folder is removed.
struct TempDatabase {
    QTemporaryDir dir;
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("app.db")); }
    [[nodiscard]] std::unique_ptr<DatabaseHelper> open() const {
        return std::make_unique<DatabaseHelper>(path());
    }
};

// Waits for the queued statement and hands back its rows. An error of the statement comes out of
// blockOn as a DatabaseError in the test's own thread, which the failure tests rely on.
std::vector<SqlRow> rows(DatabaseHelper &db, std::string sql, SqlArgs args = {}) {
    return blockOn(db.select(std::move(sql), std::move(args)));
}

// Takes the first column of the first row. An empty result and a stored NULL both come back as
// JSON null, so a test that must tell them apart has to check the number of rows in another way.
Json scalar(DatabaseHelper &db, std::string sql, SqlArgs args = {}) {
    const auto result = rows(db, std::move(sql), std::move(args));
    return result.empty() ? Json() : result.front().begin().value();
}

// A table name cannot be bound as an SQL argument, so it is joined into the text. Pass only names
// written in the tests. The call throws if the table is missing, which some tests use as proof
// that a table still exists.
qint64 count(DatabaseHelper &db, const std::string &table) {
    return scalar(db, "SELECT count(*) FROM " + table).get<qint64>();
}

// Values are compared as JSON text because nlohmann's own comparison finds 1 and 1.0 equal. As
// text they are "1" and "1.0", so a real that came back as an integer is noticed, and so is a
// change in the order of the columns.
QByteArray dump(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

Json parse(const QByteArray &text) {
    return Json::parse(text.toStdString());
}

// The three price arguments are optional so that a test can leave a field out: std::nullopt is a
// missing value, which is not the same as 0.0. Tax and categories are fixed, and the expected JSON
// texts above the tests depend on them.
ProductModel product(qint64 id, std::optional<double> price, std::optional<double> discount,
                     std::optional<QString> discountType) {
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product %1").arg(id);
    p.price = price;
    p.discount = discount;
    p.discountType = std::move(discountType);
    p.tax = 1.0;
    p.categoryIds = {3, 7};
    return p;
}

// Builds a line with one chosen variant. A product with a nonzero id is used as given; otherwise
// one is made from productId, with price 4.0 and an amount discount of 0. The expected texts
// kStoredSelection and kStoredProduct repeat these values, so change them together.
CartModel cartLine(qint64 productId, qint64 quantity, ProductModel p = {}) {
    CartModel line;
    // The line's id differs from the product's id, so storing the wrong one of the two shows up:
    // product 12 has line id 1200.
    line.id = productId * 100;
    line.productId = QString::number(productId);
    line.quantity = quantity;
    line.taxAmount = 0.5;
    line.variantsPrice = QStringLiteral("1.5");
    line.variants = {{QStringLiteral("Size"), {{QStringLiteral("Large"), 1.5}}}};
    line.product = p.id ? std::move(p) : product(productId, 4.0, 0.0, QStringLiteral("amount"));
    return line;
}

OrderModel order(const QString &date) {
    OrderModel o;
    o.orderAmount = 25;
    // The tax total is text with all the digits of a double sum. It must come back digit for
    // digit, so a trip through a rounded number would be seen.
    o.totalTaxAmount = QStringLiteral("2.4000000000000004");
    o.customerName = QStringLiteral("Ada");
    o.customerPhone = QStringLiteral("+441234");
    o.totalVariantAmount = 3;
    o.orderDate = date;
    return o;
}

// Stores the record of `table` read from its JSON form, through its own insert.
QCoro::Task<qint64> insertRecord(DatabaseHelper &db, QByteArray table, Json json) {
    // The table name and the JSON are taken by value, so they live in the coroutine's frame across
    // the co_await. The database is only a reference and must outlive the task.
    if (table == "products")
        co_return co_await db.insertProduct(ProductModel::fromJson(json));
    if (table == "categories")
        co_return co_await db.insertCategory(CategoryModel::fromJson(json));
    if (table == "attributes")
        co_return co_await db.insertAttribute(Attribute::fromJson(json));
    // Any name other than the three above ends up here and is read as a variant.
    co_return co_await db.insertVariant(Variant::fromJson(json));
}

// Makes the table refuse a line with quantity 99, while other quantities pass. %1 takes the SQLite
// conflict action: ABORT, FAIL or ROLLBACK.
const char *const kRejectQuantity99 = "CREATE TRIGGER reject_99 BEFORE INSERT ON order_details "
                                      "WHEN NEW.quantity = 99 BEGIN SELECT RAISE(%1, 'line rejected'); END";

// The order of the keys is part of the expectation, since the column is compared as one text.
const char *const kStoredBaseUrls = R"({"product_image_url":"https://img/p",)"
                                    R"("product_thumb_image_url":"https://img/t",)"
                                    R"("category_image_url":"https://img/c"})";
const char *const kStoredOrder =
    R"({"id":2,"order_amount":25.0,"total_tax_amount":"2.4000000000000004",)"
    R"("customer_name":"Ada","customer_phone":"+441234","total_variant_amount":3.0,)"
    R"("order_date":"2025-03-02 23:59:59","is_synced":0})";
// The selection made in cartLine as compact JSON. It is compared as a plain string, so added
// spaces or reordered keys would fail the test.
const char *const kStoredSelection =
    R"([{"attribute_name":"Size","selected_variants":[{"variant":"Large","additional_price":1.5}]}])";
// The product of a cart line (cartLine) as its order line stores it; %1 is the product id.
const char *const kStoredProduct =
    R"({"id":%1,"name":"Product %1","description":null,"image":null,"image_local_path":null,)"
    R"("price":4.0,"discount":0.0,"discount_type":"amount","tax":1.0,"category_ids":"[3,7]"})";

} // namespace

// Qt Test runs the private slots one after another. A slot ending in _data is no test itself: it
// fills the table from which the slot of the same name fetches one row per run. Each run opens its
// own TempDatabase, so no test depends on the rows of another. Calls on the helper return tasks,
// and blockOn turns them into plain values or exceptions.
class TstDatabase final : public QObject {
    Q_OBJECT
private slots:
    void newFileGetsEachTableExactly_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("create");
        // SQLite keeps the text of a CREATE statement in sqlite_master, spaces included. The
        // strings must therefore match the schema letter for letter, and their place in the list
        // is the order of creation.
        const QList<QByteArray> tables{
            "CREATE TABLE categories (id INTEGER PRIMARY KEY, name TEXT, image TEXT, icon TEXT)",
            "CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, description TEXT, image TEXT, "
            "image_local_path TEXT, price REAL, discount REAL, discount_type TEXT, tax REAL, category_ids "
            "TEXT)",
            "CREATE TABLE attributes (id INTEGER PRIMARY KEY, product_id INTEGER, name TEXT, selection_type "
            "TEXT, "
            "variants TEXT, FOREIGN KEY(product_id) REFERENCES products(id) ON DELETE CASCADE)",
            "CREATE TABLE variants (id INTEGER PRIMARY KEY, product_attribute_id INTEGER, variant TEXT, "
            "additional_price REAL, FOREIGN KEY(product_attribute_id) REFERENCES attributes(id) ON DELETE "
            "CASCADE)",
            "CREATE TABLE config (id INTEGER PRIMARY KEY AUTOINCREMENT, app_version TEXT, has_update TEXT, "
            "subscription_done TEXT, branch_name TEXT, base_urls TEXT)",
            "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT, order_amount REAL, total_tax_amount "
            "TEXT, "
            "customer_name TEXT, customer_phone TEXT, total_variant_amount REAL, "
            "order_date TEXT DEFAULT CURRENT_TIMESTAMP, is_synced INTEGER DEFAULT 0)",
            "CREATE TABLE order_details (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER, "
            "order_id INTEGER, discount_on_product REAL, quantity INTEGER, tax_amount REAL, variants TEXT, "
            "variants_price TEXT, product_details TEXT, "
            "FOREIGN KEY(order_id) REFERENCES orders(id) ON DELETE CASCADE)",
        };
        // The third word of the statement names the run: "CREATE TABLE orders (id ..." gives
        // "orders".
        for (int i = 0; i < tables.size(); ++i)
            QTest::newRow(tables[i].split(' ').at(2).constData()) << i << tables[i];
    }
    void newFileGetsEachTableExactly() {
        QFETCH(int, position);
        QFETCH(QByteArray, create);
        TempDatabase temp;
        const auto db = temp.open();
        // The seven come first, in their order; the counter's own tables follow.
        const auto tables = rows(*db, "SELECT sql FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY rowid LIMIT 7");
        // AUTOINCREMENT makes SQLite add its own sqlite_sequence table. The name filter in the
        // query drops it, so it cannot shift the positions.
        QCOMPARE(tables.size(), size_t(7));
        QCOMPARE(QByteArray::fromStdString(tables[size_t(position)]["sql"].get<std::string>()), create);
    }

    // Reads the settings through the helper's own connection. That matters for synchronous and
    // foreign_keys, which SQLite holds per connection, whereas user_version and the WAL mode are
    // kept in the file.
    void newFileSettings() {
        TempDatabase temp;
        const auto db = temp.open();
        QCOMPARE(dump(scalar(*db, "PRAGMA user_version")), dump(Json(kSchemaVersion)));
        QCOMPARE(dump(scalar(*db, "PRAGMA journal_mode")), dump(Json("wal")));
        QCOMPARE(dump(scalar(*db, "PRAGMA synchronous")), dump(Json(2))); // FULL
        // With foreign keys off, the REFERENCES and ON DELETE CASCADE clauses of the schema have
        // no effect on this connection. An attribute can be stored without its product, as the
        // insert tests below do, and deleting a parent row leaves its children in place.
        QCOMPARE(dump(scalar(*db, "PRAGMA foreign_keys")), dump(Json(0)));
    }

    // Dropping a table leaves a mark that a second run of the schema would wipe out. The inner
    // block closes the first helper, so the second one meets a finished file that already carries
    // the current version.
    void existingFileIsOpenedUnchanged() {
        TempDatabase temp;
        {
            const auto db = temp.open();
            blockOn(db->execute("DROP TABLE variants"));
            blockOn(db->insertCategory(CategoryModel{1, QStringLiteral("Tea"), {}, {}}));
        }
        const auto db = temp.open();
        // A count of 0 means the dropped table was not created again on opening.
        QCOMPARE(dump(scalar(*db, "SELECT count(*) FROM sqlite_master WHERE name = 'variants'")),
                 dump(Json(0)));
        QCOMPARE(count(*db, "categories"), 1);
        QCOMPARE(dump(scalar(*db, "PRAGMA user_version")), dump(Json(kSchemaVersion)));
    }

    // SQLite creates a missing file but not a missing folder, so this path cannot be opened. The
    // constructor does not throw; the error comes from the calls. The second call checks that
    // later work fails as well, and that a write fails like a read.
    void unopenableFileFailsEveryCallItReaches() {
        TempDatabase temp;
        DatabaseHelper db(temp.dir.filePath(QStringLiteral("missing-folder/app.db")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rows(db, "SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(db.execute("DELETE FROM products")));
    }

    // In each pair every field but the id changes, and where a field may be null it goes from null
    // to a value or back. A replace that kept an old column would leave a visible trace.
    void insertOrReplaceKeepsOneRowPerId_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("product")
            << QByteArray("products")
            << QByteArray(
                   R"({"id":5,"name":"Tea","description":"hot","image":"tea.png","image_local_path":null,)"
                   R"("price":2.0,"discount":null,"discount_type":null,"tax":0.5,"category_ids":"[3,7]"})")
            << QByteArray(R"({"id":5,"name":"Green tea","description":null,"image":"green.png",)"
                          R"("image_local_path":"/data/green.png","price":2.5,"discount":10.0,)"
                          R"("discount_type":"percent","tax":1.0,"category_ids":"[]"})");
        QTest::newRow("category") << QByteArray("categories")
                                  << QByteArray(R"({"id":5,"name":"Hot","image":"hot.png","icon":null})")
                                  << QByteArray(
                                         R"({"id":5,"name":"Cold","image":null,"icon":"/data/cold.png"})");
        QTest::newRow("attribute")
            << QByteArray("attributes")
            << QByteArray(R"({"id":5,"product_id":1,"selection_type":"single","name":"Size"})")
            << QByteArray(R"({"id":5,"product_id":2,"selection_type":"multiple","name":"Toppings"})");
        QTest::newRow("variant")
            << QByteArray("variants")
            << QByteArray(R"({"id":5,"product_attribute_id":1,"variant":"Large","additional_price":1.5})")
            << QByteArray(R"({"id":5,"product_attribute_id":2,"variant":"Small","additional_price":0.0})");
    }
    void insertOrReplaceKeepsOneRowPerId() {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        TempDatabase temp;
        const auto db = temp.open();
        // A neighbour with the same fields but id 6 shows that replacing row 5 touches no other
        // row.
        Json other = parse(first);
        other["id"] = 6;
        QCOMPARE(blockOn(insertRecord(*db, table, parse(first))), 5);
        QCOMPARE(blockOn(insertRecord(*db, table, other)), 6);
        QCOMPARE(blockOn(insertRecord(*db, table, parse(second))), 5);

        const std::string name = table.toStdString();
        // Three inserts leave two rows: 5 was written twice and 6 once.
        QCOMPARE(count(*db, name), 2);
        // Exactly the record's JSON form, with reals kept as reals.
        const Json expected = parse(second);
        std::string columns;
        // The columns are selected in the order of the JSON keys, so the stored row and the record
        // can be compared as text. Columns outside the record's JSON, such as variants in
        // attributes, are left out.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            columns += (columns.empty() ? "" : ", ") + it.key();
        const auto stored = rows(*db, "SELECT " + columns + " FROM " + name + " WHERE id = ?", {5});
        QCOMPARE(dump(stored.at(0)), dump(expected));
    }

    void selectGivesTypedColumnsInOrder_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("literals") << QByteArray("SELECT 1 AS b, 2.0 AS a, 'x' AS t, NULL AS n")
                                  << QByteArray("[]") << QByteArray(R"({"b":1,"a":2.0,"t":"x","n":null})");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would turn into
        // 9007199254740992. The value therefore has to travel as a 64-bit integer. SQLite has no
        // boolean type, so true comes back as 1.
        QTest::newRow("bound") << QByteArray("SELECT ? AS i, ? AS r, ? AS t, ? AS n, ? AS yes")
                               << QByteArray(R"([9007199254740993, 0.25, "ü", null, true])")
                               << QByteArray(R"({"i":9007199254740993,"r":0.25,"t":"ü","n":null,"yes":1})");
        // The text would close the string and drop a table if it were joined into the SQL. Bound
        // as an argument, it comes back unchanged.
        QTest::newRow("spliced text stays text")
            << QByteArray("SELECT ? AS t") << QByteArray("[\"x'); DROP TABLE products; --\"]")
            << QByteArray("{\"t\":\"x'); DROP TABLE products; --\"}");
    }
    void selectGivesTypedColumnsInOrder() {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, args);
        QFETCH(QByteArray, row);
        TempDatabase temp;
        const auto db = temp.open();
        const Json list = parse(args);
        // Each element of the JSON array becomes one bound argument, with its JSON type kept.
        const auto result = rows(*db, sql.toStdString(), SqlArgs(list.begin(), list.end()));
        QCOMPARE(result.size(), size_t(1));
        QCOMPARE(dump(result.front()), dump(parse(row)));
        // Counting also proves that the products table is still there, since a dropped table would
        // make this call throw.
        QCOMPARE(count(*db, "products"), 0);
    }

    // The messages are fragments to look for, not whole texts. The row with two statements shows
    // that a second statement is refused and not silently ignored.
    void callerGetsTheStatementsError_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<int>("argCount");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown table")
            << QByteArray("SELECT * FROM nowhere") << 0 << QByteArray("no such table");
        QTest::newRow("too few arguments")
            << QByteArray("SELECT ?, ?") << 1 << QByteArray("2 arguments, 1 given");
        QTest::newRow("two statements")
            << QByteArray("SELECT 1; SELECT 2") << 0 << QByteArray("one statement");
    }
    void callerGetsTheStatementsError() {
        QFETCH(QByteArray, sql);
        QFETCH(int, argCount);
        QFETCH(QByteArray, message);
        TempDatabase temp;
        const auto db = temp.open();
        try {
            rows(*db, sql.toStdString(), SqlArgs(size_t(argCount), Json(1)));
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QVERIFY2(QByteArray(e.what()).contains(message), e.what());
            // The error carries the SQL as the caller wrote it, so a failure can be traced to its
            // statement.
            QCOMPARE(QByteArray::fromStdString(e.statement()), sql);
        }
        // The connection is still usable.
        QCOMPARE(dump(scalar(*db, "SELECT 7")), dump(Json(7)));
    }

    // Names of tables and columns cannot be bound, so insertRow has to refuse a name that is not a
    // plain one. One call tries a bad table name, the other a bad column name. The final count
    // works only if the orders table survived.
    void rowNamesAreNeverSpliced() {
        TempDatabase temp;
        const auto db = temp.open();
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 blockOn(db->insertRow("products; DROP TABLE orders", {{"id", 1}})));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(db->insertRow("products", {{"id) --", 1}})));
        QCOMPARE(count(*db, "orders"), 0);
    }

    // A Qt message handler is a plain function pointer, so its lambda cannot capture anything and
    // the list has to be static. The mutex is needed because the database thread may log while the
    // test thread reads.
    void failuresAreLoggedWithoutTheirValues() {
        static QMutex mutex;
        static QStringList messages;
        messages.clear();
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                QMutexLocker lock(&mutex);
                messages << text;
            });
        TempDatabase temp;
        const auto db = temp.open();
        // Text in an INTEGER PRIMARY KEY column is a type mismatch in SQLite, so this insert
        // fails. The log must then name the statement but not the value that was bound to it.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, blockOn(db->insertRow("products", {{"id", "secret-4711"}, {"name", "Tea"}})));
        qInstallMessageHandler(previous);
        QMutexLocker lock(&mutex);
        QVERIFY(messages.join(u'\n').contains(QStringLiteral("INSERT INTO products")));
        QVERIFY(!messages.join(u'\n').contains(QStringLiteral("secret-4711")));
    }

    void configIsOneRowHoldingTheLastWrite() {
        TempDatabase temp;
        auto db = temp.open();
        ConfigModel first{
            QStringLiteral("1.0"),
            QStringLiteral("no"),
            QStringLiteral("yes"),
            QStringLiteral("North"),
            BaseUrls{QStringLiteral("https://img/p"), std::nullopt, QStringLiteral("https://img/c")},
            QStringLiteral("demo@example.com"),
            QStringLiteral("demo-secret-pw")};
        // The second record changes some fields of the first and fills a URL that was missing. A
        // leftover or merged row would differ from it.
        ConfigModel second = first;
        second.appVersion = QStringLiteral("2.0");
        second.branchName = QStringLiteral("South");
        second.baseUrls->productThumbImageUrl = QStringLiteral("https://img/t");
        blockOn(db->insertConfig(first));
        blockOn(db->insertConfig(second));
        // The id column is AUTOINCREMENT, so a plain second insert would have added a row. The
        // count of 1 shows that the last write takes the place of the earlier one.
        QCOMPARE(count(*db, "config"), 1);
        QCOMPARE(dump(scalar(*db, "SELECT base_urls FROM config")), dump(Json(kStoredBaseUrls)));

        ConfigModel expected = second;
        // The config table has no columns for the e-mail and the password, so they read back as
        // missing.
        expected.posTestEmail.reset();
        expected.posTestPassword.reset();
        QCOMPARE(blockOn(db->getConfig()), std::optional<ConfigModel>(expected));

        // The demonstration credentials never reach the disk.
        db.reset();
        // The helper is closed before the files are read. The search covers the whole folder and
        // not just app.db, because in WAL mode SQLite also writes row data to a file beside the
        // database.
        QDirIterator files(temp.dir.path(), QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("demo-secret-pw"), qPrintable(file.fileName()));
        }
    }

    // A missing value has to become an SQL NULL, not the word null as text: the first dumps as
    // null, the second as "null" with quotes. As scalar also gives null for an empty table, the
    // getConfig check that follows is what proves the row exists.
    void configWithoutBaseUrlsIsStoredAsNull() {
        TempDatabase temp;
        const auto db = temp.open();
        const ConfigModel config{QStringLiteral("1.0"), std::nullopt, std::nullopt, QStringLiteral("North"),
                                 std::nullopt,          std::nullopt, std::nullopt};
        blockOn(db->insertConfig(config));
        QCOMPARE(dump(scalar(*db, "SELECT base_urls FROM config")), dump(Json()));
        QCOMPARE(blockOn(db->getConfig()), std::optional<ConfigModel>(config));
    }

    // A caller can tell "never stored" from a stored row with empty fields.
    void emptyConfigTableGivesNone() {
        TempDatabase temp;
        const auto db = temp.open();
        QCOMPARE(blockOn(db->getConfig()), std::nullopt);
    }

    void orderIsWrittenWithItsLinesInCartOrder() {
        TempDatabase temp;
        const auto db = temp.open();
        // This first order makes the second one get id 2 and puts a foreign line in order_details,
        // so the WHERE clauses below have something to leave out.
        blockOn(db->insertOrder(order(QStringLiteral("2025-03-01 10:00:00")), {cartLine(1, 1)}));
        // The product ids 12, 4, 9 are in no sorted order, so lines stored by product id instead
        // of cart order would be noticed.
        const std::vector<CartModel> lines{cartLine(12, 2), cartLine(4, 1), cartLine(9, 3)};
        const qint64 id = blockOn(db->insertOrder(order(QStringLiteral("2025-03-02 23:59:59")), lines));
        QCOMPARE(id, 2);

        const auto stored = rows(*db, "SELECT * FROM orders WHERE id = ?", {id});
        QCOMPARE(dump(stored.at(0)), QByteArray(kStoredOrder));

        const auto details =
            rows(*db, "SELECT *, typeof(product_id) AS kind FROM order_details WHERE order_id = ?", {id});
        QCOMPARE(details.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const SqlRow &row = details[i];
            QCOMPARE(dump(row["product_id"]), dump(Json(lines[i].productId.toLongLong())));
            // The cart holds the product id as text. typeof shows what SQLite really stored, which
            // the value alone would not prove.
            QCOMPARE(dump(row["kind"]), dump(Json("integer")));
            QCOMPARE(dump(row["quantity"]), dump(Json(lines[i].quantity)));
            QCOMPARE(dump(row["tax_amount"]), dump(Json(0.5)));
            QCOMPARE(dump(row["variants"]), dump(Json(kStoredSelection)));
            QCOMPARE(dump(row["variants_price"]), dump(Json("1.5")));
            const Json productDetails = Json::parse(row["product_details"].get<std::string>());
            // QString::arg fills both places of %1, so for product 12 the text holds "id":12 and
            // "Product 12".
            QCOMPARE(dump(productDetails), QString::fromLatin1(kStoredProduct).arg(lines[i].productId).toUtf8());
            // The categories are a string inside the JSON, "[3,7]" in quotes, not an array.
            QCOMPARE(dump(productDetails["category_ids"]), dump(Json("[3,7]")));
        }
        // Rising row ids show that the lines were inserted in cart order.
        QVERIFY(details[0]["id"] < details[1]["id"] && details[1]["id"] < details[2]["id"]);
    }

    // Discount and type are QVariant columns because an invalid QVariant can stand for a missing
    // value, which neither a double nor a QString column could express.
    void discountOfOneUnit_data() {
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("expected");
        // 10 percent of 8.5 is 0.85.
        QTest::newRow("percent of the price")
            << QVariant(10.0) << QVariant(QStringLiteral("percent")) << 8.5 << 0.85;
        QTest::newRow("amount") << QVariant(3.0) << QVariant(QStringLiteral("amount")) << 8.5 << 3.0;
        // Never more than the price: the unit sells for nothing, not below.
        QTest::newRow("amount above the price") << QVariant(10.0) << QVariant(QStringLiteral("amount")) << 8.5 << 8.5;
        // 150 percent of 8.5 would be 12.75, so the result is cut to the price, 8.5.
        QTest::newRow("percent above 100") << QVariant(150.0) << QVariant(QStringLiteral("percent")) << 8.5 << 8.5;
        QTest::newRow("missing type is an amount") << QVariant(2.0) << QVariant() << 8.5 << 2.0;
        QTest::newRow("missing discount") << QVariant() << QVariant(QStringLiteral("percent")) << 8.5 << 0.0;
        // A type other than percent or amount gives no discount, unlike a missing type, which
        // counts as an amount.
        QTest::newRow("other type") << QVariant(10.0) << QVariant(QStringLiteral("fixed")) << 8.5 << 0.0;
    }
    void discountOfOneUnit() {
        QFETCH(QVariant, discount);
        QFETCH(QVariant, type);
        QFETCH(double, price);
        QFETCH(double, expected);
        TempDatabase temp;
        const auto db = temp.open();
        const ProductModel p =
            product(1, price, discount.isValid() ? std::optional(discount.toDouble()) : std::nullopt,
                    type.isValid() ? std::optional(type.toString()) : std::nullopt);
        // The same unit discount whatever the quantity.
        const qint64 id = blockOn(db->insertOrder(order(QStringLiteral("2025-03-02 10:00:00")),
                                                  {cartLine(1, 1, p), cartLine(1, 4, p)}));
        const auto details =
            rows(*db, "SELECT discount_on_product FROM order_details WHERE order_id = ?", {id});
        QCOMPARE(details.size(), size_t(2));
        // Both lines, one of quantity 1 and one of quantity 4, must hold the discount of a single
        // unit: 0.85 each in the first case, not 3.4 for the second line.
        for (const SqlRow &row : details)
            QCOMPARE(row["discount_on_product"].get<double>(), expected);
    }

    // In SQLite, ABORT undoes the failing statement and leaves the transaction open. FAIL also
    // leaves it open but keeps what the statement had already changed. ROLLBACK ends the whole
    // transaction by itself, so the code that cleans up may find none open. Two other tests reuse
    // these rows and must fetch the same "raise" column.
    void orderIsStoredWholeOrNotAtAll_data() {
        QTest::addColumn<QString>("raise");
        QTest::newRow("abort") << QStringLiteral("ABORT");
        QTest::newRow("fail") << QStringLiteral("FAIL");
        QTest::newRow("rollback") << QStringLiteral("ROLLBACK");
    }
    void orderIsStoredWholeOrNotAtAll() {
        QFETCH(QString, raise);
        TempDatabase temp;
        const auto db = temp.open();
        blockOn(db->execute(QString::fromLatin1(kRejectQuantity99).arg(raise).toStdString()));
        // The refused line stands in the middle, so the order row and the first line are already
        // written when the error comes, and the third line must not be added afterwards.
        const std::vector<CartModel> lines{cartLine(1, 1), cartLine(2, 99), cartLine(3, 1)};
        try {
            blockOn(db->insertOrder(order(QStringLiteral("2025-03-02 10:00:00")), lines));
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QVERIFY2(QByteArray(e.what()).contains("line rejected"), e.what());
        }
        QCOMPARE(count(*db, "orders"), 0);
        QCOMPARE(count(*db, "order_details"), 0);
        // Nothing is left half open: the next order goes through.
        QCOMPARE(blockOn(db->insertOrder(order(QStringLiteral("2025-03-02 10:01:00")), {cartLine(1, 1)})), 1);
        // The new order got id 1 again, because the AUTOINCREMENT counter was undone along with
        // the rows of the failed order.
        QCOMPARE(count(*db, "order_details"), 1);
    }

    void failingWriteInAGroupCommitFailsOnlyItself_data() { orderIsStoredWholeOrNotAtAll_data(); }
    // Writes that share one transaction must still succeed or fail separately. The ROLLBACK case
    // is the hard one: SQLite then undoes the entire open transaction, including writes ahead of
    // the refused order, yet those must still end up stored and report their ids.
    void failingWriteInAGroupCommitFailsOnlyItself() {
        QFETCH(QString, raise);
        TempDatabase temp;
        const auto db = temp.open();
        blockOn(db->execute(QString::fromLatin1(kRejectQuantity99).arg(raise).toStdString()));

        std::vector<QCoro::Task<qint64>> products;
        std::vector<QCoro::Task<qint64>> orders;
        {
            // Everything below waits in the queue, then runs as one batch.
            const auto hold = db->holdQueue();
            // Do not wait for a task inside this block: its work cannot start until hold is
            // released at the closing brace.
            for (int id = 1; id <= 40; ++id) {
                products.push_back(db->insertProduct(product(id, 1.0, 0.0, std::nullopt)));
                // The bad row follows product 10, so it sits at index 10 of the list, and the
                // later products move up by one place.
                if (id == 10)
                    products.push_back(db->insertRow("products", {{"id", "not a number"}}, true));
                if (id % 10 == 0) {
                    // Orders are made at ids 10, 20, 30 and 40. The one for 20 is refused at its
                    // second line, after its first line was accepted.
                    const qint64 quantity = id == 20 ? 99 : 1;
                    orders.push_back(db->insertOrder(order(QStringLiteral("2025-03-02 10:00:00")),
                                                     {cartLine(id, 1), cartLine(id, quantity)}));
                }
            }
        }
        // The bad row at index 10 shifts the mapping: index 9 is product 10, index 11 is product
        // 11, and index 40 is product 40.
        for (size_t i = 0; i < products.size(); ++i) {
            if (i == 10)
                QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(std::move(products[i])));
            else
                QCOMPARE(blockOn(std::move(products[i])), qint64(i < 10 ? i + 1 : i));
        }
        QList<qint64> orderIds;
        for (size_t i = 0; i < orders.size(); ++i) {
            if (i == 1)
                QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(std::move(orders[i])));
            else
                orderIds << blockOn(std::move(orders[i]));
        }
        // 41 product writes less the bad one leave 40. Four orders less the refused one leave 3,
        // with two lines each, which makes 6.
        QCOMPARE(count(*db, "products"), 40);
        QCOMPARE(count(*db, "orders"), 3);
        QCOMPARE(count(*db, "order_details"), 6);
        // The first line of the refused order was valid by itself, but it has to disappear with
        // its order.
        QCOMPARE(dump(scalar(*db, "SELECT count(*) FROM order_details WHERE product_id = 20")),
                 dump(Json(0)));
        for (const qint64 id : orderIds)
            QCOMPARE(dump(scalar(*db, "SELECT count(*) FROM order_details WHERE order_id = ?", {id})),
                     dump(Json(2)));
    }

    // Rows stored together: a row the table refuses is left out with its
    // reason and the others are stored; a row that undoes the whole
    // transaction (RAISE(ROLLBACK)) fails the call and stores none.
    void rowsStoredTogetherFailOneByOne_data() { orderIsStoredWholeOrNotAtAll_data(); }
    void rowsStoredTogetherFailOneByOne() {
        QFETCH(QString, raise);
        TempDatabase temp;
        const auto db = temp.open();
        blockOn(db->execute(QStringLiteral("CREATE TRIGGER reject_tea BEFORE INSERT ON products "
                                           "WHEN NEW.name = 'Tea' BEGIN SELECT RAISE(%1, 'tea rejected'); END")
                                .arg(raise)
                                .toStdString()));
        // This vector hides the rows() function for the rest of the test.
        std::vector<SqlRow> rows;
        // Id 3 is the Tea row, at index 2. The row with the unusable id follows at index 5 and
        // fails through its type, without the trigger.
        for (int id = 1; id <= 5; ++id)
            rows.push_back({{"id", id}, {"name", id == 3 ? "Tea" : "Coffee"}});
        rows.push_back({{"id", "not a number"}});
        if (raise == QLatin1String("ROLLBACK")) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(db->insertRows("products", rows, true)));
            QCOMPARE(count(*db, "products"), 0);
        } else {
            const std::vector<std::string> errors = blockOn(db->insertRows("products", rows, true));
            QCOMPARE(errors.size(), rows.size());
            // There is one text per row, in the order given, and an empty text means the row was
            // stored. Here only indexes 2 and 5 carry a reason, so 4 of the 6 rows remain.
            for (size_t i = 0; i < errors.size(); ++i)
                QCOMPARE(errors[i].empty(), i != 2 && i != 5);
            QVERIFY2(QByteArray::fromStdString(errors[2]).contains("tea rejected"), errors[2].c_str());
            QCOMPARE(count(*db, "products"), 4);
        }
        // Nothing is left half open.
        QCOMPARE(blockOn(db->insertRows("products", {{{"id", 9}, {"name", "Cake"}}}, true)),
                 std::vector<std::string>{std::string()});
        // A bad table name fails the whole call, since it is no fault of a single row.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(db->insertRows("products; DROP TABLE orders", {{{"id", 1}}})));
    }

    // A call queues its work and returns: the work runs later, on the
    // database thread, while the caller's event loop keeps turning; the
    // result comes back through that loop.
    void callerKeepsTurningWhileTheDatabaseWorks() {
        TempDatabase temp;
        const auto db = temp.open();
        QCOMPARE(count(*db, "products"), 0); // the file and its schema exist
        // A second connection sees what the database thread has committed.
        SqliteConnection observer(temp.path().toStdString());
        // This connection reads directly in the test's thread and does not go through the queue,
        // so it can look at the table while the queue is held.
        const auto storedProducts = [&] { return observer.select("SELECT count(*) AS n FROM products").at(0)["n"]; };

        // The database thread is kept busy (held) while the caller waits.
        auto hold = db->holdQueue();
        std::vector<QCoro::Task<qint64>> inserts;
        for (int id = 1; id <= 5000; ++id)
            inserts.push_back(db->insertProduct(product(id, 1.0, 0.0, std::nullopt)));
        // Queuing returned before any of the work was done...
        QVERIFY(!inserts.front().isReady());
        QVERIFY(!inserts.back().isReady());
        QCOMPARE(dump(storedProducts()), dump(Json(0)));
        // ...and the caller's event loop runs meanwhile.
        int ticksWhileBusy = 0;
        QTimer timer;
        timer.setInterval(0);
        // A tick counts only while the last insert is unfinished, so the count shows that the loop
        // turned during the wait and not after it. An interval of 0 fires on each turn of the
        // loop.
        connect(&timer, &QTimer::timeout, this, [&] { ticksWhileBusy += inserts.back().isReady() ? 0 : 1; });
        timer.start();
        // QTRY_VERIFY runs the event loop until the condition holds or its time is up; a plain
        // QVERIFY would never let the timer fire.
        QTRY_VERIFY(ticksWhileBusy >= 3);
        QCOMPARE(dump(storedProducts()), dump(Json(0)));
        hold.reset();
        // Results reach the caller only through its event loop.
        QVERIFY(!inserts.front().isReady());
        for (auto &insert : inserts)
            blockOn(std::move(insert));
        timer.stop();
        // The observer sees only committed rows, so 5000 here means that the finished tasks had
        // really been committed.
        QCOMPARE(dump(storedProducts()), dump(Json(5000)));
        QCOMPARE(count(*db, "products"), 5000);
    }
};

// Starts a QCoreApplication, which supplies the event loop the results come back through but needs
// no display.
QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
