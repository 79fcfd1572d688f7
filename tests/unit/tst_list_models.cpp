// The list models tell their views what changed row by row: for each change
// of the holder behind a model, the signals the model sends and the rows it
// shows afterwards. QAbstractItemModelTester watches every model as it goes.

#include "data/helper/image_store.h"
#include "models/snapshot_list_model.h"
#include "order_details.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "screens/home/country_code_model.h"
#include "screens/home/home_models.h"
#include "sql/database_helper.h"
#include "today_orders.h"
#include "utill/block_on.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace brimvale;
using namespace Qt::StringLiterals;

namespace {

/// What a model told its views, one entry per signal: "reset", "+2..3"
/// (rows inserted), "-0..0" (removed), "~1..1" (changed), "move".
class SignalLog {
public:
    // Connects at construction, so a log made after the model is filled records just the change
    // under test. The model is held by neither pointer nor reference; the connections are the sole
    // link.
    explicit SignalLog(QAbstractItemModel &model) {
        // Gives the signals with row numbers one short form: sign "+", first 2 and last 3 become
        // "+2..3".
        const auto range = [this](const char *sign, int first, int last) {
            m_entries << QStringLiteral("%1%2..%3").arg(QLatin1String(sign)).arg(first).arg(last);
        };
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { m_entries << u"reset"_s; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [range](const QModelIndex &, int first, int last) { range("+", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [range](const QModelIndex &, int first, int last) { range("-", first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [range](const QModelIndex &from, const QModelIndex &to) { range("~", from.row(), to.row()); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context, [this] { m_entries << u"move"_s; });
    }

    /// The signals since the last call.
    QStringList take() { return std::exchange(m_entries, {}); }

private:
    // Receiver of the connections. When the log is destroyed this object goes with it and Qt drops
    // the connections, so a model that outlives the log does not call lambdas whose `this` is
    // gone.
    QObject m_context;
    // Entries stay in the order the signals arrived, and the tests compare that order too.
    QStringList m_entries;
};

/// A column of a model as text, row by row.
QStringList column(const QAbstractItemModel &model, int role) {
    // Values go through QVariant's text form, so a bool role reads "true" or "false" and an id its
    // digits. That lets one helper serve the different roles.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(role).toString();
    return out;
}

// The snapshot rules on a plain model: rows are written "1a" (key 1, text a).

struct KeyedRow {
    // The key says which row it is, the text what it shows.
    int key = 0;
    QString text;
    // Compares key and text together, so "2b" and "2x" are the same row by key but not equal,
    // which is the case the tests expect to be signalled as changed.
    friend bool operator==(const KeyedRow &, const KeyedRow &) = default;
};

// The last character is the text and whatever stands before it the key, so "12b" gives key 12 and
// text "b". Empty parts are skipped, which makes an empty spec an empty list.
std::vector<KeyedRow> rowsOf(const QString &spec) {
    std::vector<KeyedRow> rows;
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.push_back(KeyedRow{item.left(item.size() - 1).toInt(), item.right(1)});
    return rows;
}

// The smallest model that can run syncRows: it owns the rows and supplies a key, and leaves the
// signals to the base class.
class KeyedRowsModel : public SnapshotListModel {
public:
    void set(const QString &spec) {
        // Passes the stored rows, the wanted rows and the function that identifies a row. The
        // stored rows are not assigned here; syncRows has to bring them up to date along with its
        // signals.
        syncRows(m_rows, rowsOf(spec), [](const KeyedRow &row) { return row.key; });
    }
    // A flat list: a valid parent is a row, and rows have no children. QAbstractItemModelTester
    // checks a model's structure, so answering with the full count here would describe an endless
    // tree.
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        // checkIndex turns away an invalid index, one out of range and one from another model
        // before the row number is used to reach into the vector.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        const KeyedRow &row = m_rows[size_t(index.row())];
        // Gives back the notation that rowsOf reads, so the joined column can be compared directly
        // with the spec.
        return QString::number(row.key) + row.text;
    }

private:
    std::vector<KeyedRow> m_rows;
};

// The category ids decide under which categories the product is listed; the price is the same
// throughout because no test here looks at it.
ProductModel product(qint64 id, const char *name, std::vector<qint64> categories) {
    ProductModel out;
    out.id = id;
    out.name = QString::fromUtf8(name);
    out.price = 10;
    out.categoryIds = std::move(categories);
    return out;
}

CategoryModel category(qint64 id) {
    CategoryModel out;
    out.id = id;
    out.name = QStringLiteral("Category %1").arg(id);
    return out;
}

/// A small catalogue in a database of its own, read into the two holders.
struct Catalogue {
    // The application object is handed to the image store, so a Catalogue has to be made inside a
    // test, when that object exists, and not as a static.
    Catalogue()
        : database(dir.filePath(QStringLiteral("app.db")))
        , images(QCoreApplication::instance(), dir.path())
        , products(nullptr, CatalogueLinks{&database, &images, {}, {}, {}})
        , categories(nullptr, CatalogueLinks{&database, &images, {}, {}, {}}) {
        // Chosen so that category 5 holds products 1, 3, 4 and 6, category 9 holds 2 and 3, and
        // category 12 holds none. Id 5 is left free for a test that adds a product between 4 and
        // 6.
        for (const ProductModel &p : {product(1, "Margherita", {5}), product(2, "Bianca", {9}),
                                      product(3, "Pepperoni", {5, 9}), product(4, "Garlic bread", {5}),
                                      product(6, "Marinara", {5})})
            blockOn(database.insertProduct(p));
        // Both holders are read after the inserts and waited for, so they are filled by the time
        // the constructor returns.
        for (qint64 id : {5, 9, 12})
            blockOn(database.insertCategory(category(id)));
        (void)blockOn(products.getProductsSQL());
        (void)blockOn(categories.getCategoriesSQL());
    }

    // Members are built in this order and the order matters: the database path comes from the
    // directory, both holders take pointers to the database and the images, and the selling state
    // is built on the two holders. Destruction runs backwards, so the directory is removed after
    // the objects that use it are gone.
    QTemporaryDir dir;
    DatabaseHelper database;
    ImageStore images;
    ProductProvider products;
    CategoryProvider categories;
    SellingState selling{products, categories};
};

// The one id serves as line id and product id, so making a line again with the same id but another
// name stands for an edit of that line.
CartModel cartLine(qint64 id, const char *name, qint64 quantity = 1) {
    CartModel line;
    line.id = id;
    line.productId = QString::number(id);
    line.quantity = quantity;
    line.product = product(id, name, {});
    return line;
}

} // namespace

// The tests follow one sequence: fill the holder or the model, start the log, make the change,
// then compare signals and rows. Starting the log earlier would mix the signals of the filling
// into the expected list.
class TstListModels : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to separate locations, so a run does not touch the files of
    // the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void snapshotRules_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged") << u"1a 2b"_s << u"1a 2b"_s << QStringList{};
        QTest::newRow("appended") << u"1a 2b"_s << u"1a 2b 3c"_s << QStringList{u"+2..2"_s};
        QTest::newRow("prepended") << u"2b 3c"_s << u"1a 2b 3c"_s << QStringList{u"+0..0"_s};
        // Row numbers are those at the moment of each signal. Inserting 2b and 3c gives "+1..2"
        // and the list 1a 2b 3c 4d, after which 5e lands in row 4.
        QTest::newRow("inserted in two runs") << u"1a 4d"_s << u"1a 2b 3c 4d 5e"_s << QStringList{u"+1..2"_s, u"+4..4"_s};
        // Taking row 4 out first leaves rows 1 and 2 where they were, so the second range needs no
        // correction for the first removal.
        QTest::newRow("removed in two runs, last first")
            << u"1a 2b 3c 4d 5e"_s << u"1a 4d"_s << QStringList{u"-4..4"_s, u"-1..2"_s};
        // Neighbouring changed rows are joined into one signal; the next case has an unchanged row
        // between them and so needs two.
        QTest::newRow("changed, one run") << u"1a 2b 3c"_s << u"1a 2x 3y"_s << QStringList{u"~1..2"_s};
        QTest::newRow("changed apart") << u"1a 2b 3c"_s << u"1x 2b 3y"_s << QStringList{u"~0..0"_s, u"~2..2"_s};
        // Traced: removing 2b leaves 1a 3c, so 3c is changed to 3x while it is row 1. Then 0z goes
        // in at row 0, which gives 0z 1a 3x, and 4d follows at row 3. The change is numbered
        // before the insertions push its row down.
        QTest::newRow("removed, changed and inserted")
            << u"1a 2b 3c"_s << u"0z 1a 3x 4d"_s << QStringList{u"-1..1"_s, u"~1..1"_s, u"+0..0"_s, u"+3..3"_s};
        QTest::newRow("emptied") << u"1a 2b"_s << u""_s << QStringList{u"-0..1"_s};
        QTest::newRow("filled") << u""_s << u"1a 2b"_s << QStringList{u"+0..1"_s};
        // Keys that stay but swap their order are not sent as moves; the model starts over.
        QTest::newRow("reordered: reset") << u"1a 2b 3c"_s << u"3c 1a 2b"_s << QStringList{u"reset"_s};
        // With a key present twice, rows cannot be matched one to one, so the model resets. That
        // holds whether the repeated key is in the new rows, as here, or in the old ones, as in
        // the next case.
        QTest::newRow("a key twice: reset") << u"1a 2b"_s << u"1a 1b"_s << QStringList{u"reset"_s};
        QTest::newRow("from a key twice: reset") << u"1a 1b"_s << u"1a"_s << QStringList{u"reset"_s};
    }
    void snapshotRules() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        KeyedRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester is already attached, so it watches this first filling as well, while the log
        // created next does not record it.
        model.set(before);
        SignalLog log(model);
        model.set(after);
        QCOMPARE(log.take(), expected);
        // The signals could be right while the rows are wrong, so the contents are compared too.
        QCOMPARE(column(model, Qt::DisplayRole).join(QLatin1Char(' ')), after);
    }

    void cartLines_data() {
        // The change itself is the test data: a function applied to a freshly filled cart. The
        // test body stays the same for every row.
        QTest::addColumn<std::function<void(CartProvider &)>>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("names");
        using Change = std::function<void(CartProvider &)>;
        // The cart holds Tea (1), Cake (2) and Soup (3) before each change.
        QTest::newRow("a line added") << Change([](CartProvider &cart) { cart.saveToCartList(cartLine(4, "Bun")); })
                                      << QStringList{u"+3..3"_s} << QStringList{u"Tea"_s, u"Cake"_s, u"Soup"_s, u"Bun"_s};
        // The number names the line's id, not its row: id 2 is Cake, which sits in row 1. A
        // QVERIFY that fails inside the function leaves just the function, but the test is still
        // marked as failed.
        QTest::newRow("one more of a line")
            << Change([](CartProvider &cart) { QVERIFY(cart.changeLineQuantity(2, true)); }) << QStringList{u"~1..1"_s}
            << QStringList{u"Tea"_s, u"Cake"_s, u"Soup"_s};
        // Id 3 is already in the cart, so saving it replaces that line in its place instead of
        // adding a fourth.
        QTest::newRow("a line edited in place")
            << Change([](CartProvider &cart) { cart.saveToCartList(cartLine(3, "Soup of the day")); })
            << QStringList{u"~2..2"_s} << QStringList{u"Tea"_s, u"Cake"_s, u"Soup of the day"_s};
        // Lines start with quantity 1, so lowering Cake by one leaves nothing of it and the line
        // goes.
        QTest::newRow("one less at 1 removes the line")
            << Change([](CartProvider &cart) { QVERIFY(cart.changeLineQuantity(2, false)); }) << QStringList{u"-1..1"_s}
            << QStringList{u"Tea"_s, u"Soup"_s};
        // An id again: 1 is Tea in row 0.
        QTest::newRow("a line deleted") << Change([](CartProvider &cart) { cart.deleteFromCartList(1); })
                                        << QStringList{u"-0..0"_s} << QStringList{u"Cake"_s, u"Soup"_s};
        QTest::newRow("the cart emptied") << Change([](CartProvider &cart) { cart.resetCartList(); })
                                          << QStringList{u"-0..2"_s} << QStringList{};
    }
    void cartLines() {
        QFETCH(std::function<void(CartProvider &)>, change);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, names);
        CartProvider cart;
        // Filled before the model exists, so the model starts out with three rows.
        for (const CartModel &line : {cartLine(1, "Tea"), cartLine(2, "Cake"), cartLine(3, "Soup")})
            cart.saveToCartList(line);
        CartLinesModel model(&cart);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(model);
        change(cart);
        QCOMPARE(log.take(), expected);
        QCOMPARE(column(model, CartLinesModel::NameRole), names);
    }

    void catalogueModels_data() {
        QTest::addColumn<std::function<void(Catalogue &)>>("change");
        QTest::addColumn<QStringList>("gridSignals");
        QTest::addColumn<QStringList>("productIds");
        QTest::addColumn<QStringList>("barSignals");
        QTest::addColumn<QStringList>("selected");
        using Change = std::function<void(Catalogue &)>;
        // Category 5 is selected before each change: products 1, 3, 4, 6.
        // Another category or search makes the tiles again; the same view
        // read again changes them row by row.
        QTest::newRow("another category")
            << Change([](Catalogue &c) { c.selling.saveCategoryId(9); }) << QStringList{u"reset"_s}
            << QStringList{u"2"_s, u"3"_s} << QStringList{u"~0..1"_s} << QStringList{u"false"_s, u"true"_s, u"false"_s};
        // The selection jumps from row 0 to row 2 and the bar's middle row is unaffected, hence
        // two ranges where the case above has one. No product belongs to category 12, so the grid
        // ends up empty.
        QTest::newRow("a category further on")
            << Change([](Catalogue &c) { c.selling.saveCategoryId(12); }) << QStringList{u"reset"_s} << QStringList{}
            << QStringList{u"~0..0"_s, u"~2..2"_s} << QStringList{u"false"_s, u"false"_s, u"true"_s};
        // Letter case does not count: "mar" finds Margherita and Marinara among the four products
        // of category 5. The selected category stays, so the bar sends nothing.
        QTest::newRow("the search narrows")
            << Change([](Catalogue &c) { c.selling.search(u"mar"_s); }) << QStringList{u"reset"_s}
            << QStringList{u"1"_s, u"6"_s} << QStringList{} << QStringList{u"true"_s, u"false"_s, u"false"_s};
        // Selecting what is already selected must not disturb the views, so both logs stay empty.
        QTest::newRow("the same category again")
            << Change([](Catalogue &c) { c.selling.saveCategoryId(5); }) << QStringList{} << QStringList{u"1"_s, u"3"_s, u"4"_s, u"6"_s}
            << QStringList{} << QStringList{u"true"_s, u"false"_s, u"false"_s};
        // Product 4 is in row 2 and changes there. Product 5 sorts between 4 and 6 and so enters
        // at row 3, while the bar has nothing to report.
        QTest::newRow("a product renamed and one added, read again")
            << Change([](Catalogue &c) {
                   // Inserted under an id that is already stored, which stands for an edit: the
                   // test expects product 4 once, not twice.
                   ProductModel renamed = product(4, "Garlic bread with cheese", {5});
                   blockOn(c.database.insertProduct(renamed));
                   blockOn(c.database.insertProduct(product(5, "Calzone", {5})));
                   (void)blockOn(c.products.getProductsSQL());
                   // Applies category 5 again to the products just read. The view is the same one
                   // as before, so the grid is expected to change by rows and not to reset.
                   c.selling.filterProductsByCategory();
               })
            << QStringList{u"~2..2"_s, u"+3..3"_s} << QStringList{u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s} << QStringList{}
            << QStringList{u"true"_s, u"false"_s, u"false"_s};
    }
    void catalogueModels() {
        QFETCH(std::function<void(Catalogue &)>, change);
        QFETCH(QStringList, gridSignals);
        QFETCH(QStringList, productIds);
        QFETCH(QStringList, barSignals);
        QFETCH(QStringList, selected);
        Catalogue catalogue;
        // Selected before the models are made, so the starting point of the bar and the grid is
        // known and the selection is not part of the logs.
        catalogue.selling.saveCategoryId(5);
        ProductGridModel grid(&catalogue.selling, &catalogue.products);
        QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CategoryBarModel bar(&catalogue.categories, &catalogue.selling);
        QAbstractItemModelTester barTester(&bar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Confirms the starting rows, because the row numbers in the expected signals are counted
        // from them.
        QCOMPARE(column(grid, ProductGridModel::ProductIdRole), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"6"_s}));
        SignalLog gridLog(grid);
        SignalLog barLog(bar);
        change(catalogue);
        QCOMPARE(gridLog.take(), gridSignals);
        QCOMPARE(column(grid, ProductGridModel::ProductIdRole), productIds);
        QCOMPARE(barLog.take(), barSignals);
        QCOMPARE(column(bar, CategoryBarModel::SelectedRole), selected);
    }

    // A picture stored after the products were read changes only the tiles
    // that show it.
    void gridTileFollowsItsPicture() {
        Catalogue catalogue;
        // Product 3 is the second of category 5's products 1, 3, 4 and 6, so its tile is row 1 in
        // the checks below.
        ProductModel withPicture = product(3, "Pepperoni", {5, 9});
        const QString path = catalogue.dir.filePath(QStringLiteral("product-3.png"));
        withPicture.imageLocalPath = path;
        blockOn(catalogue.database.insertProduct(withPicture));
        (void)blockOn(catalogue.products.getProductsSQL());
        catalogue.selling.saveCategoryId(5);
        ProductGridModel grid(&catalogue.selling, &catalogue.products);
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The product already names the path, but no file is there yet, and the tile must then
        // give an empty URL rather than one that leads nowhere.
        QCOMPARE(grid.index(1).data(ProductGridModel::ImageRole).toUrl(), QUrl());

        SignalLog log(grid);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Just the PNG signature, not a whole picture; the test needs no more than that for the
        // tile to give the URL.
        file.write("\x89PNG\r\n\x1a\n");
        // Closing writes out the buffered bytes, so they are on disk before the signal makes the
        // model look.
        file.close();
        // Sends the store's signal by hand in place of a real fetch. The path is what ties the
        // signal to the tile.
        emit catalogue.images.fetchEnded(path, path, false);
        QCOMPARE(log.take(), QStringList{u"~1..1"_s});
        QCOMPARE(grid.index(1).data(ProductGridModel::ImageRole).toUrl(), QUrl::fromLocalFile(path));
    }

    void todayOrders() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        // The provider gets its date from this function, so the orders below count as today's
        // whatever day the test is run on.
        OrderProvider orders(database, [] { return QDate(2025, 3, 2); });
        const auto place = [&](const char *time) {
            OrderModel order;
            order.orderAmount = 10;
            order.orderDate = QStringLiteral("2025-03-02 ") + QLatin1String(time);
            return blockOn(orders.saveOrder(order, {cartLine(1, "Tea")}));
        };
        const qint64 first = place("09:00:00");
        const qint64 second = place("10:00:00");
        // Read before the model is made, so it starts with two rows and the later read shows up as
        // a difference.
        blockOn(orders.getTodayOrders());
        TodayOrdersModel model(&orders);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list runs from newest to oldest, so the order placed second stands first.
        QCOMPARE(column(model, TodayOrdersModel::OrderIdRole), (QStringList{QString::number(second), QString::number(first)}));

        // A new order comes in at the top; the others stay as they are.
        SignalLog log(model);
        // The log spans both the saving and the reading that follows, and the two together may
        // produce a single insertion.
        const qint64 third = place("11:00:00");
        blockOn(orders.getTodayOrders());
        QCOMPARE(log.take(), QStringList{u"+0..0"_s});
        QCOMPARE(column(model, TodayOrdersModel::OrderIdRole),
                 (QStringList{QString::number(third), QString::number(second), QString::number(first)}));
    }

    void orderLines() {
        // Sets the id, which is the same before and after a change of quantity, and the quantity,
        // which the model shows as "1x" or "3x".
        const auto line = [](qint64 id, qint64 quantity) {
            OrderDetailsModel out;
            out.id = id;
            out.quantity = quantity;
            return out;
        };
        OrderLinesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLines({line(1, 1), line(2, 1)});
        SignalLog log(model);
        model.setLines({line(1, 1), line(2, 3)});
        QCOMPARE(log.take(), QStringList{u"~1..1"_s});
        QCOMPARE(column(model, OrderLinesModel::QuantityTextRole), (QStringList{u"1x"_s, u"3x"_s}));
        // No id is shared with the rows shown, so both go and the new one enters an empty list.
        model.setLines({line(7, 2)}); // another order's lines
        QCOMPARE(log.take(), (QStringList{u"-0..1"_s, u"+0..0"_s}));
        QCOMPARE(column(model, OrderLinesModel::QuantityTextRole), QStringList{u"2x"_s});
    }

    void countryRowsNarrowAndWiden() {
        CountryCodeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The full count is taken from the model instead of being written down, so the test does
        // not depend on how many countries are listed.
        const int all = model.rowCount();
        SignalLog log(model);
        // The filter is expected to match some rows but not the whole list, and which ones is left
        // open; the point is how the rows go.
        model.setFilter(QStringLiteral("+44"));
        const QStringList narrowed = log.take();
        QVERIFY(!narrowed.isEmpty());
        // A reset makes a view drop its selection and scroll position, so narrowing must arrive as
        // row changes.
        QVERIFY2(!narrowed.contains(QStringLiteral("reset")), qPrintable(narrowed.join(QLatin1Char(' '))));
        QVERIFY(model.rowCount() > 0 && model.rowCount() < all);
        // An empty filter brings the full list back, again without a reset.
        model.setFilter({});
        QVERIFY(!log.take().contains(QStringLiteral("reset")));
        QCOMPARE(model.rowCount(), all);
    }
};

QTEST_GUILESS_MAIN(TstListModels)
#include "tst_list_models.moc"
