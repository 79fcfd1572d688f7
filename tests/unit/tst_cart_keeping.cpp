// The order being built, kept in the local file: the cart's snapshot and how
// it reads back, the move to schema version 4, the working cart, the held
// carts, the notes written with an order, and CartKeeper's saves, holds and
// restores.

#include "../support/full_disk_vfs.h"

#include "data/model/cart_snapshot.h"
#include "data/model/order_model.h"
#include "data/model/record_error.h"
#include "held_carts_model.h"
#include "localization/app_localization.h"
#include "provider/cart_keeper.h"
#include "provider/cart_provider.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"
#include "utill/block_on.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace brimvale;
using namespace brimvale::test;
using Json = nlohmann::ordered_json;

// Exercises how the order being built survives in the local SQLite file, working from the bottom
// up. The first tests turn a CartSnapshot into JSON and back, the next ones check the tables and
// the stored rows through DatabaseHelper directly, and the last ones drive CartKeeper, which
// listens to a CartProvider and saves, holds and restores its cart. Tests that need the keeper
// build a Counter with a file of its own, so no rows pass from one test to the next. Asynchronous
// calls are waited for with blockOn, while the keeper's own background saves are waited for with
// settle(). In the keeper tests restoreWorkingCartAsync comes before saves are expected, because
// changes made earlier are not written.
Q_DECLARE_METATYPE(brimvale::CartSnapshot)

namespace {

// Gives a product with no discount and no tax, so a line's amount is simply price times quantity
// plus its extras, and the totals in the tests can be worked out by hand.
ProductModel product(qint64 id, double price) {
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product %1").arg(id);
    p.price = price;
    p.discount = 0;
    p.discountType = QStringLiteral("amount");
    p.tax = 0;
    p.categoryIds = {2};
    return p;
}

// Builds a cart line whose stored extras agree with its options. The product id appears twice, as
// text in the line and as a number in the product, and both come from the same argument.
CartModel line(qint64 id, qint64 productId, qint64 quantity, double price, QString note = {},
               std::vector<SelectionEntry> variants = {}) {
    CartModel l;
    l.id = id;
    l.productId = QString::number(productId);
    l.quantity = quantity;
    l.product = product(productId, price);
    double extras = 0;
    for (const SelectionEntry &entry : variants)
        for (const ChosenVariant &chosen : entry.selectedVariants)
            extras += chosen.additionalPrice;
    // The extras are for the whole line, not for one unit: options of 1.5, 1.0 and 2.0 on a
    // quantity of 2 give 4.5 × 2, stored as "9.0". Only one decimal is kept, so choose options
    // whose total needs no more than that.
    l.variantsPrice = QString::number(extras * double(quantity), 'f', 1);
    l.variants = std::move(variants);
    l.note = std::move(note);
    return l;
}

/// Two lines (one with options and a note), a customer and an order note.
CartSnapshot sampleCart() {
    // Many tests compare against this cart by value and some by its figures: amount 20.0, two
    // lines, line ids 1234 and 5678, customer Ada and dial code +49. Changing it here means
    // changing those expectations as well.
    CartSnapshot cart;
    cart.lines = {line(1234, 7, 2, 4.5, QStringLiteral("no onions"),
                       {{QStringLiteral("Size"), {{QStringLiteral("Large"), 1.5}}},
                        {QStringLiteral("Extras"), {{QStringLiteral("Cheese"), 1.0}, {QStringLiteral("Bacon"), 2.0}}}}),
                  line(5678, 9, 1, 2.0)};
    cart.customerName = QStringLiteral("Ada");
    cart.customerPhone = QStringLiteral("7700 900123");
    // Differs from the +44 that a snapshot without a dial code reads back as, so a lost dial code
    // shows up as a difference.
    cart.dialCode = QStringLiteral("+49");
    cart.orderNote = QStringLiteral("Birthday: candles on the cake");
    return cart;
}

// Runs a query and gives the first column of its first row. No rows give a JSON null, on which
// get<int>() or get<std::string>() throws, so a missing row ends the test instead of passing as
// zero or as empty text.
Json scalar(DatabaseHelper &db, std::string sql, SqlArgs args = {}) {
    const auto rows = blockOn(db.select(std::move(sql), std::move(args)));
    return rows.empty() ? Json() : rows.front().begin().value();
}

// A minimal order whose date and synced flag are the parts that vary, since these two decide
// whether the purge takes it. The default of 0 means not yet sent.
OrderModel orderAt(const QString &date, qint64 synced = 0) {
    OrderModel o;
    o.orderAmount = 10;
    o.totalTaxAmount = QStringLiteral("0");
    o.customerName = QString();
    o.customerPhone = QString();
    o.totalVariantAmount = 0;
    o.orderDate = date;
    o.isSynced = synced;
    return o;
}

/// The notes of `orderId` as "line:note" texts, line 0 being the order's own.
QStringList noteRows(DatabaseHelper &db, qint64 orderId) {
    // Row ids given out by SQLite start at 1, so sorting by order_detail_id puts the order's own
    // note, stored under 0, ahead of the line notes, which follow in the order their lines were
    // inserted.
    QStringList out;
    for (const SqlRow &row : blockOn(db.select(
             "SELECT order_detail_id, note FROM order_notes WHERE order_id = ? ORDER BY order_detail_id", {orderId})))
        out << QString::number(row["order_detail_id"].get<qint64>()) + QLatin1Char(':') +
                   QString::fromStdString(row["note"].get<std::string>());
    return out;
}

// Changes a file through plain SQLite, without DatabaseHelper, so that no schema code runs in
// between. This is how a test puts a file into an older state.
bool runSql(const QString &path, const QList<QByteArray> &statements) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const QByteArray &sql : statements) {
        char *error = nullptr;
        // Once one statement has failed, the short circuit skips the rest, so the result is true
        // only if all of them ran.
        ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (error)
            qWarning() << sql << error;
        // The message is allocated by SQLite and must go back through its own free function, which
        // accepts the null left when there was no error.
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return ok;
}

// These texts are compared character by character with what sqlite_master holds, because SQLite
// keeps the CREATE TABLE statement as it was written. Spacing therefore matters. The tests also
// cut the table name out as the third word, so each entry has to start with "CREATE TABLE name"
// and single spaces.
const QList<QByteArray> kVersion4Tables{
    "CREATE TABLE order_notes (order_id INTEGER NOT NULL, order_detail_id INTEGER NOT NULL DEFAULT 0, "
    "note TEXT NOT NULL, PRIMARY KEY (order_id, order_detail_id))",
    "CREATE TABLE held_carts (id INTEGER PRIMARY KEY AUTOINCREMENT, held_at TEXT NOT NULL, amount REAL NOT NULL, "
    "line_count INTEGER NOT NULL, customer_name TEXT NOT NULL DEFAULT '', cart TEXT NOT NULL)",
    "CREATE TABLE working_cart (id INTEGER PRIMARY KEY CHECK (id = 1), saved_at TEXT NOT NULL, cart TEXT NOT NULL)",
};

/// The keeper's world: a file, the cart and a clock the test moves.
struct Counter {
    Counter()
        : database(dir.filePath(QStringLiteral("app.db")))
        , keeper(database, cart, [this] { return now; }) {}

    // The order of these members matters. They are built from top to bottom, so the folder exists
    // before the database opens a file in it, and the database, the cart and the clock exist
    // before the keeper that uses them. They are destroyed in reverse, so the keeper goes first
    // and the folder is removed last.
    QTemporaryDir dir;
    DatabaseHelper database;
    CartProvider cart;
    // The keeper's clock reads this member each time it is asked, so a test moves time by
    // assigning a new value here.
    QDateTime now{QDate(2026, 12, 16), QTime(9, 30)};
    CartKeeper keeper;

    // Keeps the event loop running until the keeper has no work left, or until the macro's
    // timeout. Call it before looking at the file or at saveCount(), since a change to the cart
    // only starts a save and does not wait for it.
    void settle() { QTRY_VERIFY(keeper.isIdle()); }
    // Reads the file itself and not the keeper's memory, so it shows what the next run of the
    // program would find. Empty when no working cart is stored.
    std::optional<CartSnapshot> stored() { return blockOn(database.loadWorkingCart()); }
};

} // namespace

// Qt Test calls the private slots as tests, in the order they are declared. A slot whose name ends
// in _data fills the table for the test of the same name, which then runs once for each row.
class TstCartKeeping final : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. English is loaded completely before it is installed,
    // because later tests look for English wording in the messages the keeper sends.
    void initTestCase() {
        FullDiskVfs::install();
        AppLocalization::setAssetFolder(QStringLiteral(":/assets/language"));
        auto english = std::make_shared<AppLocalization>(AppLocalization::Locale{QStringLiteral("en"), QStringLiteral("US")});
        blockOn(english->load());
        AppLocalization::install(english);
    }

    // Snapshots

    void snapshotRoundTrip_data() {
        // A column of this type works only because CartSnapshot is declared as a metatype at the
        // top.
        QTest::addColumn<CartSnapshot>("cart");
        QTest::newRow("empty") << CartSnapshot{};
        // A customer typed in before the first item is chosen is already worth keeping, so a
        // snapshot without lines must still carry the name, phone and dial code.
        CartSnapshot customerOnly;
        customerOnly.customerName = QStringLiteral("Zoë");
        customerOnly.customerPhone = QStringLiteral("0123");
        customerOnly.dialCode = QStringLiteral("+1");
        QTest::newRow("customer without lines") << customerOnly;
        QTest::newRow("lines with options and notes") << sampleCart();
        // Quotes, a tab, a line break and characters outside ASCII, one of them outside the basic
        // plane, all have to come back unchanged from the dumped text.
        CartSnapshot odd = sampleCart();
        odd.lines[1].note = QStringLiteral("\"quoted\", tab\t and ünïcödé 🍔");
        odd.orderNote = QStringLiteral("line one\nline two");
        QTest::newRow("texts JSON must escape") << odd;
    }
    void snapshotRoundTrip() {
        QFETCH(CartSnapshot, cart);
        // Goes through the dumped text and not just the JSON object, because text is what the file
        // stores; escaping and parsing are covered that way.
        const std::string text = cart.toJson().dump();
        const CartSnapshot read = CartSnapshot::fromJson(Json::parse(text));
        QVERIFY(read == cart);
        QCOMPARE(read.linesLeftOut, 0);
        // The amount is worked out from the lines that were read, so this also catches a price,
        // quantity or extra that changed on the way.
        QCOMPARE(read.amountToPay(), CartTotals::of(cart.lines).amountToPay());
    }

    // Fixes the stored layout: product and options are nested JSON values, not JSON packed into a
    // string. Files already written depend on the member names used here, so a renamed member
    // would make old carts unreadable or incomplete.
    void snapshotForm() {
        const Json json = sampleCart().toJson();
        const Json &first = json.at("lines").at(0);
        QVERIFY(first.at("product").is_object());
        QCOMPARE(first.at("product").at("name").get<std::string>(), std::string("Product 7"));
        QVERIFY(first.at("variants").is_array());
        QCOMPARE(first.at("variants").size(), size_t(2));
        QCOMPARE(first.at("note").get<std::string>(), std::string("no onions"));
        QCOMPARE(json.at("dial_code").get<std::string>(), std::string("+49"));
        // 2 × 4.50 + extras (1.5 + 1 + 2) × 2 + 2.00.
        QCOMPARE(sampleCart().amountToPay(), 20.0);
        // The line's own log form is unchanged: no note in it.
        QVERIFY(!sampleCart().lines[0].toJson().contains("note"));
    }

    void snapshotReadingIsTolerant_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<qint64>>("lineIds");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("dialCode");
        // The one readable line, put into most rows beside a bad one. Finding id 1 alone in the
        // result shows that a bad line is dropped without taking its neighbour along, whether it
        // stands before or after it.
        const QByteArray good = R"({"id": 1, "product_id": "7", "quantity": 2, "product": {"id": 7, "price": 4.5}})";
        // Members the reader does not know, here "table" and "future", are passed over and are not
        // counted as lines left out.
        QTest::newRow("unknown members ignored")
            << QByteArray(R"({"lines": [)" + good + R"(], "customer_name": "Ada", "table": 4, "dial_code": "+33",
                          "future": {"x": 1}})")
            << QList<qint64>{1} << 0 << QStringLiteral("Ada") << QStringLiteral("+33");
        QTest::newRow("a line whose product cannot be read is left out")
            << QByteArray(R"({"lines": [{"id": 2, "quantity": 1, "product": {"id": "seven"}}, )" + good + "]}")
            << QList<qint64>{1} << 1 << QString() << QStringLiteral("+44");
        QTest::newRow("a line without a product is left out")
            << QByteArray(R"({"lines": [)" + good + R"(, {"id": 3, "quantity": 1}]})") << QList<qint64>{1} << 1
            << QString() << QStringLiteral("+44");
        // The product itself is readable here; the quantity of 0 alone is the reason the line is
        // dropped, and it counts in linesLeftOut like the others.
        QTest::newRow("a line of no units is left out")
            << QByteArray(R"({"lines": [{"id": 4, "quantity": 0, "product": {"id": 7}}, )" + good + "]}")
            << QList<qint64>{1} << 1 << QString() << QStringLiteral("+44");
        QTest::newRow("a line that is no object is left out")
            << QByteArray(R"({"lines": [17, )" + good + "]}") << QList<qint64>{1} << 1 << QString()
            << QStringLiteral("+44");
        // A missing list reads as an empty cart with nothing left out. A "lines" member of the
        // wrong type is another matter and is refused as a whole in the next test. The dial code
        // falls back to +44 when the text has none.
        QTest::newRow("no lines member") << QByteArray(R"({"customer_name": "Bo"})") << QList<qint64>{} << 0
                                         << QStringLiteral("Bo") << QStringLiteral("+44");
    }
    void snapshotReadingIsTolerant() {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, lineIds);
        QFETCH(int, leftOut);
        QFETCH(QString, customer);
        QFETCH(QString, dialCode);
        const CartSnapshot read = CartSnapshot::fromJson(Json::parse(json.toStdString()));
        QList<qint64> ids;
        for (const CartModel &l : read.lines)
            ids << l.id;
        QCOMPARE(ids, lineIds);
        // The count is what lets a caller tell a cart read in full from one that lost lines; the
        // keeper tests further down rely on that difference.
        QCOMPARE(read.linesLeftOut, leftOut);
        QCOMPARE(read.customerName, customer);
        QCOMPARE(read.dialCode, dialCode);
    }

    // Damage to the snapshot as a whole, as opposed to damage to one line, throws. All three texts
    // are valid JSON, so the error comes from fromJson and not from the parser.
    void snapshotThatCannotBeRead_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("lines not a list") << QByteArray(R"({"lines": {"id": 1}})");
        QTest::newRow("a name that is no text") << QByteArray(R"({"customer_name": 5})");
    }
    void snapshotThatCannotBeRead() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)CartSnapshot::fromJson(Json::parse(json.toStdString())));
    }

    // Schema

    void newFileHasTheCartTablesExactly() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        // Opening a path with no file creates the schema at the current version straight away,
        // without a separate call.
        QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
        for (const QByteArray &create : kVersion4Tables) {
            const std::string name = create.split(' ').at(2).toStdString();
            QCOMPARE(QByteArray::fromStdString(
                         scalar(db, "SELECT sql FROM sqlite_master WHERE name = ?", {name}).get<std::string>()),
                     create);
        }
    }

    // A file the version-3 program wrote (everything but the three new
    // tables) gets them and keeps every row.
    void versionThreeFileMovesToFour() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        qint64 orderId = 0;
        {
            // The inner block ends the helper's life before runSql opens the same file on a
            // connection of its own.
            DatabaseHelper db(path);
            orderId = blockOn(db.insertOrder(orderAt(QStringLiteral("2026-12-16 10:00:00")), {line(1, 7, 2, 3.0)}));
        }
        // Takes the file back to version 3. The version number is what marks a file as due for the
        // move, so it is set back together with the tables; with the tables gone but the number
        // left, the file would claim to be current.
        QVERIFY(runSql(path, {"DROP TABLE order_notes", "DROP TABLE held_carts", "DROP TABLE working_cart",
                              "DROP TABLE order_voids",
                              "PRAGMA user_version = 3"}));
        DatabaseHelper db(path);
        // Compared with kSchemaVersion and not with a fixed 4, since opening a file brings it all
        // the way to the current version.
        QCOMPARE(scalar(db, "PRAGMA user_version").get<int>(), kSchemaVersion);
        for (const QByteArray &create : kVersion4Tables) {
            const std::string name = create.split(' ').at(2).toStdString();
            QCOMPARE(QByteArray::fromStdString(
                         scalar(db, "SELECT sql FROM sqlite_master WHERE name = ?", {name}).get<std::string>()),
                     create);
        }
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_details WHERE order_id = ?", {orderId}).get<int>(), 1);
        // insertOrder queues an unsent order for upload. That row has to survive the move too, or
        // the order would stay in the file without ever being queued.
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_uploads WHERE order_id = ?", {orderId}).get<int>(), 1);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_notes").get<int>(), 0);
        // The moved file takes the new records.
        blockOn(db.saveWorkingCart(sampleCart(), QStringLiteral("2026-12-16 10:05:00")));
        QVERIFY(blockOn(db.loadWorkingCart()) == sampleCart());
    }

    // The working cart and held carts

    void workingCartIsOneRow() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        // A file without a stored cart gives an empty optional, which is not the same as a stored
        // cart that happens to be blank.
        QVERIFY(!blockOn(db.loadWorkingCart()));
        blockOn(db.saveWorkingCart(sampleCart(), QStringLiteral("2026-12-16 09:00:00")));
        QVERIFY(blockOn(db.loadWorkingCart()) == sampleCart());
        CartSnapshot next = sampleCart();
        next.lines.pop_back();
        next.customerName = QStringLiteral("Bo");
        blockOn(db.saveWorkingCart(next, QStringLiteral("2026-12-16 09:01:00")));
        // The second save replaces the first, along with its time. The table's CHECK (id = 1)
        // allows no second row, so a save that simply inserted again would fail.
        QCOMPARE(scalar(db, "SELECT count(*) FROM working_cart").get<int>(), 1);
        QCOMPARE(scalar(db, "SELECT saved_at FROM working_cart").get<std::string>(), std::string("2026-12-16 09:01:00"));
        QVERIFY(blockOn(db.loadWorkingCart()) == next);
        // Empty (a dial code of its own does not count): nothing is kept.
        CartSnapshot empty;
        // The dial code stays set from one customer to the next, so counting it as content would
        // leave a row behind after each finished order. Saving such a cart removes the row that
        // was there.
        empty.dialCode = QStringLiteral("+49");
        blockOn(db.saveWorkingCart(empty, QStringLiteral("2026-12-16 09:02:00")));
        QCOMPARE(scalar(db, "SELECT count(*) FROM working_cart").get<int>(), 0);
        QVERIFY(!blockOn(db.loadWorkingCart()));
    }

    void heldCartsListTakeAndDelete() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        CartSnapshot first = sampleCart();
        CartSnapshot second;
        // Three units at 1.25 make the 3.75 expected in the list below.
        second.lines = {line(42, 3, 3, 1.25)};
        CartSnapshot third = sampleCart();
        third.customerName = QStringLiteral("Cy");
        const qint64 a = blockOn(db.holdCart(first, QStringLiteral("2026-12-16 09:00:00")));
        // Held second but with the latest time, so the list below can only come out right if it is
        // sorted by held_at and not by id.
        const qint64 b = blockOn(db.holdCart(second, QStringLiteral("2026-12-16 11:15:00")));
        const qint64 c = blockOn(db.holdCart(third, QStringLiteral("2026-12-16 10:30:00")));

        const std::vector<HeldCartSummary> held = blockOn(db.heldCarts());
        // Newest first: 11:15, 10:30, 09:00. The line count is the number of lines, not of units,
        // so the cart of three units counts as 1. A cart without a customer gives an empty name.
        const std::vector<HeldCartSummary> expected{
            {b, QStringLiteral("2026-12-16 11:15:00"), 3.75, 1, QString()},
            {c, QStringLiteral("2026-12-16 10:30:00"), 20.0, 2, QStringLiteral("Cy")},
            {a, QStringLiteral("2026-12-16 09:00:00"), 20.0, 2, QStringLiteral("Ada")}};
        QVERIFY(held == expected);

        // Taking reads the cart and removes its row in one call, which is why the second attempt
        // with the same id finds nothing.
        const auto taken = blockOn(db.takeHeldCart(c));
        QVERIFY(taken && *taken == third);
        QVERIFY(!blockOn(db.takeHeldCart(c)));
        QCOMPARE(blockOn(db.heldCarts()).size(), size_t(2));

        // The result tells whether a row was removed, so deleting twice gives true and then false.
        QVERIFY(blockOn(db.deleteHeldCart(b)));
        QVERIFY(!blockOn(db.deleteHeldCart(b)));

        // Swapped: the one taken goes, the one given is held, together.
        const auto swapped = blockOn(db.swapHeldCart(a, second, QStringLiteral("2026-12-16 12:00:00")));
        QVERIFY(swapped && *swapped == first);
        const auto now = blockOn(db.heldCarts());
        // Only cart a was left before the swap. One goes and one comes, so the count stays at 1
        // and the time and line count are those of the cart put in.
        QCOMPARE(now.size(), size_t(1));
        QCOMPARE(now[0].heldAt, QStringLiteral("2026-12-16 12:00:00"));
        QCOMPARE(now[0].lineCount, 1);
        // A cart that is gone holds nothing in its place.
        QVERIFY(!blockOn(db.swapHeldCart(a, third, QStringLiteral("2026-12-16 12:01:00"))));
        QCOMPARE(blockOn(db.heldCarts()).size(), size_t(1));
    }

    void anUnreadableHeldCartStays() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        // Written straight into the table, since holdCart would only store readable JSON. The
        // customer name is left to the column's default.
        const qint64 id = blockOn(db.insertRow("held_carts", Json{{"held_at", "2026-12-16 09:00:00"}, {"amount", 1.0},
                                                                 {"line_count", 1}, {"cart", "{not json"}}));
        QVERIFY_THROWS_EXCEPTION(RecordError, blockOn(db.takeHeldCart(id)));
        // The list is built from the summary columns and does not parse the cart, so an unreadable
        // one can still be seen and, on the next line, deleted.
        QCOMPARE(blockOn(db.heldCarts()).size(), size_t(1));
        QVERIFY(blockOn(db.deleteHeldCart(id)));
    }

    // Notes stored with an order

    void notesAreWrittenWithTheOrder() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        std::vector<CartModel> lines{line(1, 7, 1, 2.0, QStringLiteral(" no onions ")), line(2, 8, 1, 2.0),
                                     line(3, 9, 1, 2.0, QStringLiteral("   ")), line(4, 7, 1, 2.0, QStringLiteral("hot"))};
        OrderPayment payment;
        payment.method = QStringLiteral("cash");
        const qint64 id = blockOn(
            db.insertOrder(orderAt(QStringLiteral("2026-12-16 10:00:00")), lines, payment, QStringLiteral(" Table 4 ")));
        // Notes are stored under the id of the order_details row, not under the line's id in the
        // cart, so the test reads those ids from the file.
        const auto lineIds = blockOn(db.select("SELECT id FROM order_details WHERE order_id = ? ORDER BY id", {id}));
        QCOMPARE(lineIds.size(), size_t(4));
        const qint64 firstLine = lineIds[0]["id"].get<qint64>();
        const qint64 lastLine = lineIds[3]["id"].get<qint64>();
        // Trimmed; empty and blank notes leave no row.
        QCOMPARE(noteRows(db, id), (QStringList{QStringLiteral("0:Table 4"), QStringLiteral("%1:no onions").arg(firstLine),
                                                QStringLiteral("%1:hot").arg(lastLine)}));
        const OrderNotes notes = blockOn(db.orderNotes(id));
        QCOMPARE(notes.orderNote, QStringLiteral("Table 4"));
        QCOMPARE(notes.lineNote(firstLine), QStringLiteral("no onions"));
        // Asking for a line without a note gives empty text, not an error.
        QCOMPARE(notes.lineNote(lineIds[1]["id"].get<qint64>()), QString());
        QCOMPARE(notes.lineNotes.size(), size_t(2));

        // An order without notes writes none and reads as none.
        const qint64 plain = blockOn(db.insertOrder(orderAt(QStringLiteral("2026-12-16 10:05:00")), {line(5, 7, 1, 2)}));
        QVERIFY(noteRows(db, plain).isEmpty());
        QVERIFY(blockOn(db.orderNotes(plain)).isEmpty());
        const auto both = blockOn(db.notesOfOrders({id, plain}));
        // An order without notes has no entry in the result, so callers must look an order up
        // before using it and not expect one entry per id asked for.
        QCOMPARE(both.size(), size_t(1));
        QVERIFY(both.at(id) == notes);
    }

    // A line refused by the file takes the order and every note with it.
    void notesStandOrFallWithTheOrder() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        blockOn(db.execute("CREATE TRIGGER reject_99 BEFORE INSERT ON order_details WHEN NEW.quantity = 99 "
                           "BEGIN SELECT RAISE(ABORT, 'line rejected'); END"));
        // The first line carries a note and is accepted; the trigger refuses the second because of
        // its quantity of 99. By then part of the order has been written, so empty tables
        // afterwards mean that everything was rolled back together.
        std::vector<CartModel> lines{line(1, 7, 1, 2.0, QStringLiteral("first")), line(2, 8, 99, 2.0)};
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(db.insertOrder(orderAt(QStringLiteral("2026-12-16 10:00:00")),
                                                                       lines, QStringLiteral("order"))));
        QCOMPARE(scalar(db, "SELECT count(*) FROM orders").get<int>(), 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_notes").get<int>(), 0);
    }

    // The purge of synced orders of earlier days takes their notes; today's
    // and unsent orders keep theirs.
    void purgeTakesTheNotesOfPurgedOrders() {
        QTemporaryDir dir;
        DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
        // Every order placed this way writes two notes, one for the order and one for its line.
        const auto place = [&db](const QString &date, qint64 synced) {
            return blockOn(db.insertOrder(orderAt(date, synced), {line(1, 7, 1, 2.0, QStringLiteral("line"))},
                                          QStringLiteral("order")));
        };
        const qint64 old = place(QStringLiteral("2026-12-15 10:00:00"), 1);
        const qint64 oldUnsent = place(QStringLiteral("2026-12-15 11:00:00"), 0);
        const qint64 today = place(QStringLiteral("2026-12-16 10:00:00"), 1);
        // The provider's day is fixed at 16 December, so the order dates above are "yesterday" and
        // "today" on whatever day the test runs.
        OrderProvider orders(db, [] { return QDate(2026, 12, 16); });
        blockOn(orders.fetchAllOrdersAndDetails());
        QVERIFY(noteRows(db, old).isEmpty());
        // Being from an earlier day is not enough to be purged: this order has not been sent, and
        // the file holds what still has to go out.
        QCOMPARE(noteRows(db, oldUnsent).size(), 2);
        QCOMPARE(noteRows(db, today).size(), 2);
        // Two notes for each of the two remaining orders. Counting the whole table also catches
        // notes left behind under an id that no longer has an order.
        QCOMPARE(scalar(db, "SELECT count(*) FROM order_notes").get<int>(), 4);

        // Today's orders come with their notes; a stored sale too.
        blockOn(orders.getTodayOrders());
        QCOMPARE(orders.todayNotes().size(), size_t(1));
        QCOMPARE(orders.todayNotes().at(today).orderNote, QStringLiteral("order"));
        const auto sale = blockOn(orders.readSale(today));
        QVERIFY(sale);
        // The lines of a sale that was read back carry their order_details ids, which is what
        // makes them usable as keys for its notes.
        QCOMPARE(sale->notes.lineNote(sale->lines.at(0).id), QStringLiteral("line"));
    }

    // CartKeeper

    // Many changes in a row: one save starts at the first, exactly one more
    // follows it, and the file ends with the last state.
    void manyQuickChangesEndWithTheLastState() {
        Counter counter;
        // There is nothing to restore, but the call is still needed: until it has run, the keeper
        // writes no changes to the file.
        QVERIFY(!blockOn(counter.keeper.restoreWorkingCartAsync()));
        counter.settle();
        const int before = counter.keeper.saveCount();
        // The loop and the note after it make 81 calls that change the cart without returning to
        // the event loop. The first starts a save, and the rest are gathered into the one that
        // follows, hence 2 and not 81.
        for (int i = 1; i <= 40; ++i) {
            counter.cart.saveToCartList(line(i, 7, i, 1.0));
            counter.cart.setCustomerName(QStringLiteral("Guest %1").arg(i));
        }
        counter.cart.setLineNote(40, QStringLiteral("last"));
        counter.settle();
        QCOMPARE(counter.keeper.saveCount() - before, 2);
        const auto stored = counter.stored();
        QVERIFY(stored);
        // Compared with the cart as it is now. If the second save had used the state from the time
        // it was requested, the file would lag behind.
        QVERIFY(*stored == counter.cart.snapshot());
        QCOMPARE(stored->lines.size(), size_t(40));
        QCOMPARE(stored->lines.back().note, QStringLiteral("last"));
        QCOMPARE(counter.keeper.lastError(), QString());

        // A change that leaves the order as it is (the details dialog's
        // working quantity) writes nothing.
        counter.cart.initQuantity(3);
        counter.settle();
        QCOMPARE(counter.keeper.saveCount() - before, 2);

        // An emptied cart leaves nothing behind.
        counter.cart.resetCartList();
        // Lines alone are not enough here, since a cart with a customer and no lines is still
        // kept.
        counter.cart.clearCustomer();
        counter.settle();
        QVERIFY(!counter.stored());
    }

    void restoreFillsOnlyABlankCart_data() {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("restored");
        QTest::newRow("blank cart") << QString() << true;
        QTest::newRow("a name already typed") << QStringLiteral("Bo") << false;
    }
    void restoreFillsOnlyABlankCart() {
        QFETCH(QString, typedName);
        QFETCH(bool, restored);
        Counter counter;
        blockOn(counter.database.saveWorkingCart(sampleCart(), QStringLiteral("2026-12-15 18:00:00")));
        // Changes before the restore do not overwrite what the last run kept.
        counter.cart.setCustomerName(typedName);
        counter.settle();
        // Nothing may be written yet: a save at this point would replace the cart of the last run
        // before anyone had the chance to bring it back.
        QCOMPARE(counter.keeper.saveCount(), 0);
        QVERIFY(counter.stored() == sampleCart());

        QSignalSpy said(&counter.keeper, &CartKeeper::workingCartRestored);
        QCOMPARE(blockOn(counter.keeper.restoreWorkingCartAsync()), restored);
        QCOMPARE(counter.keeper.restored(), restored);
        QCOMPARE(said.count(), restored ? 1 : 0);
        // In the case where the typed name wins, the restore is followed by a save of the current
        // cart, and the checks below need it finished.
        counter.settle();
        if (restored) {
            QVERIFY(counter.cart.snapshot() == sampleCart());
            QCOMPARE(counter.keeper.saveCount(), 0); // the file holds it already
        } else {
            QCOMPARE(counter.cart.customerName(), typedName);
            QVERIFY(counter.cart.cartList().empty());
            // What the counter has now is what is kept from now on.
            QVERIFY(counter.stored() == counter.cart.snapshot());
        }
    }

    // A kept cart this program cannot read in full is put on hold exactly as
    // stored before anything saves over it, the cashier is told, the lines
    // it can read go back in the cart, and the next run does not set it
    // aside again.
    void anUnreadableWorkingCartIsSetAside_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<qint64>>("restoredLines");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("listedLines");
        // Text that breaks off in the middle gives no lines at all, so the held entry is listed
        // with 0 lines although one can be seen in the text.
        QTest::newRow("not JSON") << QByteArray(R"({"lines": [{"id": 1)") << QList<qint64>{}
                                  << QStringLiteral("could not be read. It is on hold as it was stored.") << 0;
        Json partial = sampleCart().toJson();
        partial["lines"][1]["product"] = Json{{"id", "nine"}};
        QTest::newRow("one line unreadable")
            << QByteArray::fromStdString(partial.dump()) << QList<qint64>{1234}
            << QStringLiteral("1 line of the cart kept from the last run could not be read.") << 2;
    }
    void anUnreadableWorkingCartIsSetAside() {
        QFETCH(QByteArray, stored);
        QFETCH(QList<qint64>, restoredLines);
        QFETCH(QString, told);
        QFETCH(int, listedLines);
        Counter counter;
        // Written by hand, because saving through the helper could not produce such a text. The id
        // must be 1 to satisfy the table's check.
        blockOn(counter.database.execute("INSERT INTO working_cart (id, saved_at, cart) VALUES (1, ?, ?)",
                                         {"2026-12-15 18:00:00", stored.toStdString()}));
        QSignalSpy failed(&counter.keeper, &CartKeeper::failed);
        // True only if something went back into the cart. Setting a cart aside without restoring a
        // line counts as not restored.
        QCOMPARE(blockOn(counter.keeper.restoreWorkingCartAsync()), !restoredLines.isEmpty());
        counter.settle();
        QList<qint64> ids;
        for (const CartModel &l : counter.cart.cartList())
            ids << l.id;
        QCOMPARE(ids, restoredLines);
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(0).toString().contains(told), qPrintable(failed.at(0).at(0).toString()));

        const auto held = counter.keeper.held();
        QCOMPARE(held.size(), size_t(1));
        QCOMPARE(held[0].lineCount, listedLines);
        // The stored text is compared as bytes. Writing the parsed cart out again would already
        // have dropped the lines that could not be read.
        QCOMPARE(scalar(counter.database, "SELECT cart FROM held_carts").get<std::string>(), stored.toStdString());

        // Later saves never touch it, and it cannot be taken (which would lose lines).
        counter.cart.setCustomerName(QStringLiteral("Bo"));
        counter.settle();
        QVERIFY(!blockOn(counter.keeper.restoreHeldAsync(held[0].id)));
        // The refused restore leaves the current cart alone as well; the name typed after the
        // first restore is still there.
        QCOMPARE(counter.cart.customerName(), QStringLiteral("Bo"));
        QCOMPARE(scalar(counter.database, "SELECT cart FROM held_carts").get<std::string>(), stored.toStdString());

        // The next run finds a cart it can read and sets nothing aside.
        CartProvider nextCart;
        // A second keeper with a fresh cart on the same file stands for the next start of the
        // program.
        CartKeeper next(counter.database, nextCart);
        QSignalSpy nextFailed(&next, &CartKeeper::failed);
        blockOn(next.restoreWorkingCartAsync());
        QTRY_VERIFY(next.isIdle());
        QCOMPARE(nextFailed.count(), 0);
        // The entry from the first run is still there and no second one has joined it. Without a
        // readable working cart written in between, each start would set the same text aside
        // again.
        QCOMPARE(next.heldCount(), 1);
        QCOMPARE(nextCart.customerName(), QStringLiteral("Bo"));
    }

    // Taking a held cart with a line that cannot be read would delete that
    // line: the cart stays on hold, byte for byte, and the cashier is told.
    void aHeldCartWithAnUnreadableLineStays() {
        Counter counter;
        blockOn(counter.keeper.restoreWorkingCartAsync());
        Json partial = sampleCart().toJson();
        // The price is text, so this line is unreadable while the other one is fine. Taking the
        // cart would bring back one line of two and delete the row holding both.
        partial["lines"][0]["product"] = Json{{"id", 7}, {"price", "four"}};
        const std::string text = partial.dump();
        const qint64 id = blockOn(counter.database.insertRow(
            "held_carts", Json{{"held_at", "2026-12-16 09:00:00"}, {"amount", 2.0}, {"line_count", 2}, {"cart", text}}));
        QVERIFY_THROWS_EXCEPTION(UnreadableCartError, blockOn(counter.database.takeHeldCart(id)));
        // The current cart is filled on purpose: with lines in it, a restore is an exchange, so
        // the test can show that neither half of the exchange happened.
        counter.cart.restore(sampleCart());
        QSignalSpy failed(&counter.keeper, &CartKeeper::failed);
        QVERIFY(!blockOn(counter.keeper.restoreHeldAsync(id)));
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("1 line of this held cart cannot be read")),
                 qPrintable(failed.at(0).at(0).toString()));
        // Neither cart moved: the current one is not held in its place.
        QVERIFY(counter.cart.snapshot() == sampleCart());
        // Still one entry, the unreadable one. A second would mean that the current cart had been
        // held although nothing was given back for it.
        QCOMPARE(blockOn(counter.database.heldCarts()).size(), size_t(1));
        QCOMPARE(scalar(counter.database, "SELECT cart FROM held_carts WHERE id = ?", {id}).get<std::string>(), text);
    }

    void holdAndTakeBack() {
        Counter counter;
        HeldCartsModel model(&counter.keeper);
        // Watches the model during the whole test and reports as a test failure when its signals
        // and its rows do not agree, for example when a row is removed without being announced.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        blockOn(counter.keeper.restoreWorkingCartAsync());
        // Both forms refuse an empty cart, so holding cannot fill the list with blank entries.
        QVERIFY(!counter.keeper.hold()); // nothing to hold
        QVERIFY(!blockOn(counter.keeper.holdAsync()));

        counter.cart.restore(sampleCart());
        // Set before the hold, because the keeper asks its clock for the time it stores. The
        // seconds do not appear in the list: 14:05:30 is shown as 14:05.
        counter.now = QDateTime(QDate(2026, 12, 16), QTime(14, 5, 30));
        const auto first = blockOn(counter.keeper.holdAsync());
        QVERIFY(first);
        // The lines and the customer go; the dial code stays for the next one.
        QVERIFY(counter.cart.cartList().empty());
        QCOMPARE(counter.cart.customerName(), QString());
        QCOMPARE(counter.cart.customerPhone(), QString());
        QCOMPARE(counter.cart.orderNote(), QString());
        QCOMPARE(counter.cart.dialCode(), QStringLiteral("+49"));
        QCOMPARE(counter.keeper.heldCount(), 1);
        QCOMPARE(model.rowCount(), 1);
        const auto role = [&model](int row, int role) { return model.index(row).data(role); };
        QCOMPARE(role(0, HeldCartsModel::HeldIdRole).toLongLong(), *first);
        QCOMPARE(role(0, HeldCartsModel::HeldAtRole).toString(), QStringLiteral("14:05"));
        QCOMPARE(role(0, HeldCartsModel::CustomerNameRole).toString(), QStringLiteral("Ada"));
        QCOMPARE(role(0, HeldCartsModel::AmountTextRole).toString(), QStringLiteral("£20.00"));
        QCOMPARE(role(0, HeldCartsModel::LineCountRole).toInt(), 2);
        counter.settle();
        // The dial code is still +49 at this point, and on its own it does not keep a working cart
        // in the file.
        QVERIFY(!counter.stored()); // the working cart is empty now

        // The next customer's cart; the held one is taken back and the
        // current one is held in its place.
        CartSnapshot next;
        next.lines = {line(77, 3, 1, 1.25, QStringLiteral("to go"))};
        next.customerName = QStringLiteral("Bo");
        // Not the dial code of the held cart, so the restore below also shows that the dial code
        // comes back with the rest of the cart.
        next.dialCode = QStringLiteral("+44");
        counter.cart.restore(next);
        counter.now = QDateTime(QDate(2026, 12, 16), QTime(14, 20));
        QVERIFY(blockOn(counter.keeper.restoreHeldAsync(*first)));
        QVERIFY(counter.cart.snapshot() == sampleCart());
        // Still one entry, but another cart: Ada's left the list and Bo's took the place, with the
        // time of the exchange, 14:20, and its own amount of 1 × 1.25.
        QCOMPARE(counter.keeper.heldCount(), 1);
        QCOMPARE(role(0, HeldCartsModel::CustomerNameRole).toString(), QStringLiteral("Bo"));
        QCOMPARE(role(0, HeldCartsModel::HeldAtRole).toString(), QStringLiteral("14:20"));
        QCOMPARE(role(0, HeldCartsModel::AmountTextRole).toString(), QStringLiteral("£1.25"));
        const qint64 bo = role(0, HeldCartsModel::HeldIdRole).toLongLong();
        counter.settle();
        // The cart taken back becomes the working cart in the file too. It was deleted from the
        // held carts, so without this a crash would lose it.
        QVERIFY(counter.stored() == sampleCart());

        // A held cart that is gone changes nothing and says so.
        QSignalSpy failed(&counter.keeper, &CartKeeper::failed);
        // This id was used up by the exchange above. The current cart must not be held when there
        // is nothing to give back for it.
        QVERIFY(!blockOn(counter.keeper.restoreHeldAsync(*first)));
        QCOMPARE(failed.count(), 1);
        QVERIFY(counter.cart.snapshot() == sampleCart());
        QCOMPARE(counter.keeper.heldCount(), 1);

        // Into an empty cart nothing is held in exchange.
        counter.cart.restore(CartSnapshot{});
        // Uses the id noted after the exchange. With nothing in the current cart, the held one is
        // simply taken and the list ends up empty.
        QVERIFY(blockOn(counter.keeper.restoreHeldAsync(bo)));
        QVERIFY(counter.cart.snapshot() == next);
        QCOMPARE(counter.keeper.heldCount(), 0);
        QCOMPARE(model.rowCount(), 0);

        // Deleted.
        const auto again = blockOn(counter.keeper.holdAsync());
        QVERIFY(again);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(blockOn(counter.keeper.deleteHeldAsync(*again)));
        QCOMPARE(counter.keeper.heldCount(), 0);
        QCOMPARE(model.rowCount(), 0);
    }

    // A full disk: every write is told, and the cart in memory stays as it is.
    void failedWritesKeepTheCart() {
        Counter counter;
        blockOn(counter.keeper.restoreWorkingCartAsync());
        counter.cart.restore(sampleCart());
        counter.settle();
        // Created after the cart has settled, so only failures from the full disk are counted.
        QSignalSpy failed(&counter.keeper, &CartKeeper::failed);

        FullDiskVfs::setFull(true);
        CartSnapshot changed = sampleCart();
        changed.orderNote = QStringLiteral("changed while the disk is full");
        counter.cart.setOrderNote(changed.orderNote);
        counter.settle();
        QVERIFY(!counter.keeper.lastError().isEmpty());
        // The lines leave the cart only once they are stored as held. Here the hold cannot be
        // stored, so the cart must stay filled and the keeper must not remain busy.
        QVERIFY(!blockOn(counter.keeper.holdAsync()));
        QVERIFY(!counter.keeper.busy());
        // At least one message for the failed save and one for the failed hold. No exact number is
        // required, so a repeated attempt at saving would not break the test.
        QVERIFY(failed.count() >= 2);
        QVERIFY(counter.cart.snapshot() == changed);
        QCOMPARE(counter.keeper.heldCount(), 0);
        // The switch belongs to FullDiskVfs itself and not to this Counter, so it has to be turned
        // off again for the writes below and for the tests that follow.
        FullDiskVfs::setFull(false);

        // The next change writes the whole current state.
        counter.cart.setCustomerPhone(QStringLiteral("0123"));
        changed.customerPhone = QStringLiteral("0123");
        counter.settle();
        // A save that succeeds clears the earlier error. The note written while the disk was full
        // reaches the file with it, since a save stores the whole cart and not the single change.
        QCOMPARE(counter.keeper.lastError(), QString());
        QVERIFY(counter.stored() == changed);
    }

    // Once the order is stored the file stops keeping its cart, while the
    // success view still shows it: a crash then brings nothing back.
    void aPlacedOrderIsNotKept() {
        Counter counter;
        blockOn(counter.keeper.restoreWorkingCartAsync());
        counter.cart.restore(sampleCart());
        counter.settle();
        QVERIFY(counter.stored());
        // Removes the cart from the file but not from memory: the check below still finds both
        // lines.
        counter.keeper.orderPlaced();
        counter.settle();
        QVERIFY(!counter.stored());
        // Read after settling, so it also shows that no later save put the placed order back into
        // the file while its lines were still in the cart.
        QCOMPARE(counter.cart.lineCount(), 2);
        // The next order starts.
        counter.cart.resetCartList();
        counter.cart.clearCustomer();
        // A new line is what starts keeping again. The stored cart then has this one line and none
        // from the order placed before.
        counter.cart.saveToCartList(line(9, 7, 1, 1.0));
        counter.settle();
        QVERIFY(counter.stored());
        QCOMPARE(counter.stored()->lines.size(), size_t(1));
    }
};

// Starts the tests with a core application, which gives the event loop that settle() needs and
// works without a display. The moc file is included below because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstCartKeeping)
#include "tst_cart_keeping.moc"
