// The catalogue lists read back from the local tables: the category
// selection, the product filter with its search rules, the pictures the
// product grid shows, attributes and variants of one product, and the
// coalesced re-reads.

#include "../support/picture_server.h"

#include "data/helper/image_store.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "screens/home/home_models.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"
#include "utill/coalesced_run.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;

namespace {

ProductModel product(qint64 id, const char *name, std::vector<qint64> categories) {
    ProductModel out;
    out.id = id;
    out.name = QString::fromUtf8(name);
    out.image = QStringLiteral("product-%1.png").arg(id);
    out.price = 10;
    out.categoryIds = std::move(categories);
    return out;
}

// Keeps the order of the list, so a comparison with the result checks the ranking as well as the
// members. The id is dereferenced without a test, so each product passed in must have one.
QList<qint64> idsOf(const std::vector<ProductModel> &products) {
    QList<qint64> out;
    for (const ProductModel &p : products)
        out << *p.id;
    return out;
}

/// Two holders over one database file with a small catalogue.
struct Catalogue {
    // Members are built in the order of their declaration, so selling exists before this body
    // runs. The rows are inserted first and then read back: the providers and selling get their
    // contents from the four table reads at the end, not from the inserts.
    Catalogue()
        : database(dir.filePath(QStringLiteral("app.db")))
        , images(QCoreApplication::instance(), dir.path())
        , products(nullptr, links())
        , categories(nullptr, links()) {
        // Category 5 holds products 1, 3 and 4, category 9 holds 2 and 3. Product 3 is in both,
        // which separates "first category" from "selected category". The word "pizza" comes in
        // three spellings, so a case-sensitive search would miss some of them.
        for (const ProductModel &p : {product(1, "Margherita Pizza", {5}), product(2, "pizza bianca", {9}),
                                      product(3, "Pepperoni PIZZA", {5, 9}), product(4, "Garlic bread", {5})})
            blockOn(database.insertProduct(p));
        for (qint64 id : {5, 9}) {
            CategoryModel category;
            category.id = id;
            category.name = QStringLiteral("Category %1").arg(id);
            blockOn(database.insertCategory(category));
        }
        Attribute size;
        size.id = 70;
        size.productId = 1;
        size.name = QStringLiteral("Size");
        size.selectionType = QStringLiteral("single");
        blockOn(database.insertAttribute(size));
        // The copy keeps productId 1, so product 1 has the attributes 70 and 71 and the other
        // products have none. The one variant below belongs to 70, which leaves 71 as the case
        // without variants.
        Attribute extras = size;
        extras.id = 71;
        extras.name = QStringLiteral("Extras");
        extras.selectionType = QStringLiteral("multiple");
        blockOn(database.insertAttribute(extras));
        Variant large;
        large.id = 700;
        large.productAttributeId = 70;
        large.variant = QStringLiteral("Large");
        large.additionalPrice = 2;
        blockOn(database.insertVariant(large));
        (void)blockOn(products.getProductsSQL());
        (void)blockOn(categories.getCategoriesSQL());
        (void)blockOn(products.getAllProductAttributesSQL());
        (void)blockOn(products.getAllProductAttributeVariantsSQL());
    }

    // Called from the initialiser list while the object is still being built. It takes the
    // addresses of database and images, so both must stay declared before the providers.
    CatalogueLinks links() {
        return CatalogueLinks{&database, &images, {}, {}, {}};
    }

    // Declared first and therefore destroyed last: the folder is removed after the database and
    // the image store that work in it are gone.
    QTemporaryDir dir;
    DatabaseHelper database;
    ImageStore images;
    ProductProvider products;
    CategoryProvider categories;
    SellingState selling{products, categories};
};

} // namespace

class TstCatalogueLists : public QObject {
    Q_OBJECT

private slots:
    // Sends the standard paths to Qt's test locations, so that code asking QStandardPaths for its
    // data or settings folder leaves the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // No category is chosen here: the reads in the Catalogue constructor have to leave 5 selected.
    // Both models are created after those reads and must start from what is held already, while
    // the later change to 9 has to reach them as they live.
    void tableReadSelectsTheFirstCategory() {
        Catalogue catalogue;
        CategoryBarModel bar(&catalogue.categories, &catalogue.selling);
        QAbstractItemModelTester barTester(&bar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ProductGridModel grid(&catalogue.selling, &catalogue.products);
        QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Collects the id of each row that reports itself selected, so a second highlighted
        // category would show up as an extra id.
        const auto selected = [&bar] {
            QList<qint64> ids;
            for (int row = 0; row < bar.rowCount(); ++row)
                if (bar.index(row).data(CategoryBarModel::SelectedRole).toBool())
                    ids << bar.index(row).data(CategoryBarModel::CategoryIdRole).toLongLong();
            return ids;
        };
        QCOMPARE(catalogue.categories.categoryList().size(), size_t(2));
        QCOMPARE(bar.rowCount(), 2);
        QCOMPARE(catalogue.selling.selectedCategoryId(), std::optional<qint64>(5));
        QCOMPARE(selected(), QList<qint64>{5});
        QCOMPARE(idsOf(catalogue.selling.filteredProductList()), (QList<qint64>{1, 3, 4}));
        QCOMPARE(grid.rowCount(), 3);
        catalogue.selling.saveCategoryId(9);
        QCOMPARE(idsOf(catalogue.selling.filteredProductList()), (QList<qint64>{2, 3}));
        QCOMPARE(selected(), QList<qint64>{9});
        QCOMPARE(grid.rowCount(), 2);
    }

    void search_data() {
        QTest::addColumn<std::optional<qint64>>("category");
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<QList<qint64>>("expected");
        // A data row has to stream exactly the column's type. A bare std::nullopt has a type of
        // its own and would not fit the optional string column, and a plain 5 would be an int,
        // hence the spelled-out optionals in the rows.
        const std::optional<QString> none;
        QTest::newRow("selected category, no search") << std::optional<qint64>() << none << QList<qint64>{1, 3, 4};
        QTest::newRow("empty search is no search") << std::optional<qint64>(5) << std::optional<QString>(QString())
                                                   << QList<qint64>{1, 3, 4};
        // A search looks through the whole menu: a name starting with the
        // text first, then the category's own matches.
        QTest::newRow("upper-case search") << std::optional<qint64>(5) << std::optional<QString>(QStringLiteral("PIZZA"))
                                           << QList<qint64>{2, 1, 3};
        // Product 2 starts with the text. Products 1 and 3 both have it at the start of a later
        // word, and 3 goes ahead because it is in category 9. With category 5 given they tie and
        // keep the menu order.
        QTest::newRow("the category's matches first")
            << std::optional<qint64>(9) << std::optional<QString>(QStringLiteral("Pizza")) << QList<qint64>{2, 3, 1};
        // The space has to match too: it stands before the word in products 1 and 3, while "pizza
        // bianca" has nothing in front of its first word and drops out.
        QTest::newRow("leading space is part of the text")
            << std::optional<qint64>(5) << std::optional<QString>(QStringLiteral(" pizza")) << QList<qint64>{1, 3};
        // Trimmed text would find "Garlic bread" here, so the empty result shows that the text is
        // used as typed.
        QTest::newRow("leading space before a first word")
            << std::optional<qint64>(5) << std::optional<QString>(QStringLiteral(" garlic")) << QList<qint64>{};
        QTest::newRow("another category's product is found")
            << std::optional<qint64>(5) << std::optional<QString>(QStringLiteral("bianca")) << QList<qint64>{2};
        QTest::newRow("nothing matches") << std::optional<qint64>(5) << std::optional<QString>(QStringLiteral("sushi"))
                                         << QList<qint64>{};
        QTest::newRow("unknown category") << std::optional<qint64>(7) << none << QList<qint64>{};
    }
    void search() {
        QFETCH(std::optional<qint64>, category);
        QFETCH(std::optional<QString>, search);
        QFETCH(QList<qint64>, expected);
        Catalogue catalogue;
        catalogue.selling.filterProductsByCategory(category, search);
        QCOMPARE(idsOf(catalogue.selling.filteredProductList()), expected);
    }

    /// Enter sells the first tile: the same keys sell the same product
    /// whatever category is open. An exact name first, then a name starting
    /// with the text, then a later word starting with it, then the rest;
    /// ties go to the open category, then to menu order.
    void enterSellsTheBestMatch_data() {
        QTest::addColumn<qint64>("openCategory");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("shown");
        constexpr qint64 desserts = 1;
        constexpr qint64 drinks = 2;
        // 10 Chocolate Brownie, 11 Coca-Cola, 12 Cola, 13 Cola Float, 14 Iced Tea
        QTest::newRow("exact name, desserts open") << desserts << QStringLiteral("cola") << QList<qint64>{12, 13, 11, 10};
        // "Cola" is the exact name and "Cola Float" starts with the text. "Coca-Cola" has it after
        // the hyphen, which counts as the start of a later word, and "Chocolate" merely contains
        // it. No two products share a rank, so the open category changes nothing.
        QTest::newRow("exact name, drinks open") << drinks << QStringLiteral("cola") << QList<qint64>{12, 13, 11, 10};
        QTest::newRow("exact name in capitals") << desserts << QStringLiteral("COLA") << QList<qint64>{12, 13, 11, 10};
        // "col" is nobody's full name, so "Cola" and "Cola Float" both rank as name starts. With
        // category 1 open 13 wins the tie, with category 2 open 12 does.
        QTest::newRow("name start, tie to the open category")
            << desserts << QStringLiteral("col") << QList<qint64>{13, 12, 11, 10};
        QTest::newRow("name start, other category open")
            << drinks << QStringLiteral("col") << QList<qint64>{12, 13, 11, 10};
        QTest::newRow("two words") << desserts << QStringLiteral("cola f") << QList<qint64>{13};
        QTest::newRow("a later word") << drinks << QStringLiteral("brown") << QList<qint64>{10};
        QTest::newRow("a second word") << desserts << QStringLiteral("tea") << QList<qint64>{14};
        // "ola" starts no word, so the four matches share the last rank. Products 10 and 13 of the
        // open category come first, then 11 and 12, each pair in menu order.
        QTest::newRow("only inside words, open category first")
            << desserts << QStringLiteral("ola") << QList<qint64>{10, 13, 11, 12};
    }
    void enterSellsTheBestMatch() {
        QFETCH(qint64, openCategory);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, shown);
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        for (const ProductModel &p : {product(10, "Chocolate Brownie", {1}), product(11, "Coca-Cola", {2}),
                                      product(12, "Cola", {2}), product(13, "Cola Float", {1}),
                                      product(14, "Iced Tea", {2})})
            blockOn(database.insertProduct(p));
        for (qint64 id : {1, 2}) {
            CategoryModel category;
            category.id = id;
            category.name = id == 1 ? QStringLiteral("Desserts") : QStringLiteral("Drinks");
            blockOn(database.insertCategory(category));
        }
        ImageStore images(QCoreApplication::instance(), dir.path());
        ProductProvider products(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
        CategoryProvider categories(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
        (void)blockOn(products.getProductsSQL());
        (void)blockOn(categories.getCategoriesSQL());
        // Unlike in Catalogue, selling is built after the table reads and starts from what the
        // providers already hold. The category is opened before the search because ties are ranked
        // by the selected category.
        SellingState selling(products, categories);
        ProductGridModel grid(&selling, &products);
        selling.saveCategoryId(openCategory);
        selling.search(typed);
        QCOMPARE(idsOf(selling.filteredProductList()), shown);
        QCOMPARE(grid.index(0).data(ProductGridModel::ProductIdRole).toLongLong(), shown.first());
    }

    // A result shows the category it is sold under: the selected one when
    // the product is in it, else its first.
    void searchResultsNameTheirCategory() {
        Catalogue catalogue;
        ProductGridModel grid(&catalogue.selling, &catalogue.products);
        catalogue.selling.saveCategoryId(9);
        QCOMPARE(grid.index(0).data(ProductGridModel::CategoryNameRole).toString(), QString()); // no search
        // With category 9 open the three results cover both cases. Product 3 is in 5 and 9 and has
        // to show 9, the selected one; product 1 is not in 9 and has to show 5, its own first.
        catalogue.selling.search(QStringLiteral("pizza"));
        QStringList shown;
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << grid.index(row).data(ProductGridModel::NameRole).toString() + QLatin1Char('/') +
                         grid.index(row).data(ProductGridModel::CategoryNameRole).toString();
        QCOMPARE(shown, (QStringList{QStringLiteral("pizza bianca/Category 9"), QStringLiteral("Pepperoni PIZZA/Category 9"),
                                     QStringLiteral("Margherita Pizza/Category 5")}));
        QVERIFY(catalogue.selling.isSearching());
        // A letter less of the same word finds the same products: the tiles
        // stay as they are, names and all.
        QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
        catalogue.selling.search(QStringLiteral("pizz"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.index(2).data(ProductGridModel::CategoryNameRole).toString(), QStringLiteral("Category 5"));
        catalogue.selling.search(QString());
        QCOMPARE(idsOf(catalogue.selling.filteredProductList()), (QList<qint64>{2, 3}));
        QVERIFY(!catalogue.selling.isSearching());
        QCOMPARE(resets.size(), 1); // the category's own list, without names
        QCOMPARE(grid.index(0).data(ProductGridModel::CategoryNameRole).toString(), QString());
    }

    // The categories are not read here, so nothing is selected, and a filter call without a
    // category has none to fall back on. It must then leave the filtered list as it was.
    void noCategoryLeavesTheListUnchanged() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        blockOn(database.insertProduct(product(1, "Tea", {1})));
        ImageStore images(QCoreApplication::instance(), dir.path());
        ProductProvider products(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
        CategoryProvider categories(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
        SellingState selling(products, categories);
        (void)blockOn(products.getProductsSQL());
        selling.filterProductsByCategory(std::nullopt, QStringLiteral("tea"));
        QVERIFY(selling.filteredProductList().empty());
        // An explicit category fills the list without becoming the selected one. That makes the
        // next call telling: "coffee" matches nothing, so a search that did run would have emptied
        // the list.
        selling.filterProductsByCategory(1);
        QCOMPARE(selling.filteredProductList().size(), size_t(1));
        selling.filterProductsByCategory(std::nullopt, QStringLiteral("coffee"));
        QCOMPARE(selling.filteredProductList().size(), size_t(1)); // still no selected category
    }

    // The grid's tiles show a product's local picture when its file is there
    // and the placeholder otherwise, without looking at the disk per tile: a
    // picture that arrives later must still replace the placeholder.
    void tilePictureFollowsTheStoredFile_data() {
        QTest::addColumn<bool>("throughPictureStore");
        QTest::newRow("fetched by the picture store") << true;
        QTest::newRow("an earlier version's file present at the next table read") << false;
    }
    void tilePictureFollowsTheStoredFile() {
        QFETCH(bool, throughPictureStore);
        Catalogue catalogue;
        PictureServer server;
        QVERIFY(server.isListening());
        const QString url = server.url(QStringLiteral("product-1.png"));
        // The picture store's own name for the picture, or the name an
        // earlier version kept it under: the server's, beside the database.
        const QString stored = catalogue.images.folder() + QLatin1Char('/') + ImageStore::fileStem(url);
        const QString path = throughPictureStore ? stored + QStringLiteral(".png")
                                                 : catalogue.dir.filePath(QStringLiteral("product-1.png"));
        ProductModel margherita = product(1, "Margherita Pizza", {5});
        // The row names its local picture before the file is there. The grid has to show the
        // placeholder for now and must not settle on that answer for good.
        margherita.imageLocalPath = path;
        ProductModel pizza = product(3, "Pepperoni PIZZA", {5, 9});
        pizza.imageLocalPath = QString::fromLatin1(ImageStore::kPlaceholder);
        blockOn(catalogue.database.insertProduct(margherita));
        blockOn(catalogue.database.insertProduct(pizza));
        (void)blockOn(catalogue.products.getProductsSQL());
        catalogue.selling.saveCategoryId(5);
        ProductGridModel grid(&catalogue.selling, &catalogue.products);
        QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The placeholder is reported as an empty URL. A product without a tile therefore gives a
        // URL of its own, so that a lost row cannot pass for a placeholder.
        const auto tilePicture = [&](qint64 id) {
            for (int row = 0; row < grid.rowCount(); ++row) {
                const QModelIndex index = grid.index(row);
                if (grid.data(index, ProductGridModel::ProductIdRole).toLongLong() == id)
                    return grid.data(index, ProductGridModel::ImageRole).toUrl();
            }
            return QUrl(QStringLiteral("missing:tile"));
        };
        QCOMPARE(tilePicture(1), QUrl()); // no such file yet: the placeholder
        QCOMPARE(tilePicture(3), QUrl()); // the server had no picture
        QCOMPARE(tilePicture(4), QUrl()); // no local picture at all

        // With the picture store, saving the picture must be enough to change the tile, and the
        // table is not read again. A file that arrives by another route is picked up at the next
        // table read, so that branch writes and closes the file before it reads the products.
        if (throughPictureStore) {
            QCOMPARE(blockOn(catalogue.images.saveImageLocally(url)), path);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(server.picture());
            file.close();
            (void)blockOn(catalogue.products.getProductsSQL());
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(tilePicture(1), QUrl::fromLocalFile(path));
        QCOMPARE(tilePicture(3), QUrl());
    }

    void attributesAndVariantsOfOneProduct() {
        Catalogue catalogue;
        catalogue.selling.getProductsAttributes(1);
        QCOMPARE(catalogue.selling.productAttributeList().size(), size_t(2));
        QCOMPARE(catalogue.products.getProductsAttributesVariants(70).size(), size_t(1));
        QVERIFY(catalogue.products.getProductsAttributesVariants(71).empty());
        catalogue.selling.getProductsAttributes(2);
        QVERIFY(catalogue.selling.productAttributeList().empty());
    }

    void requestsDuringARunCollapseIntoOneMore() {
        int runs = 0;
        int seen = 0;
        int value = 0;
        CoalescedRun reads([&]() -> QCoro::Task<void> {
            ++runs;
            // Taken before the wait, so seen tells which value was current when the run started,
            // not when it ended.
            const int snapshot = value;
            co_await QCoro::sleepFor(30ms);
            seen = snapshot;
        });
        // The loop does not return to the event loop. The first run starts at once with value 1
        // and is still waiting while the other 49 requests arrive. They share one further run,
        // which starts after the last of them and sees 50; dropping them would leave seen at 1.
        for (int i = 1; i <= 50; ++i) {
            value = i;
            reads.request();
        }
        QTRY_VERIFY(reads.isIdle());
        // One run for the first request, one for everything that came during it.
        QCOMPARE(runs, 2);
        QCOMPARE(seen, 50);
        value = 51;
        reads.request();
        QTRY_VERIFY(reads.isIdle());
        QCOMPARE(runs, 3);
        QCOMPARE(seen, 51);
    }

    // A run that takes long spaces the next ones by a multiple of its
    // length; hurry() lets the next run start without waiting for it.
    void costlyRunsAreSpacedAndTheLastIsHurried() {
        int runs = 0;
        CoalescedRun reads([&]() -> QCoro::Task<void> {
            ++runs;
            co_await QCoro::sleepFor(60ms);
        });
        reads.setSpacing(10ms, 4); // after a 60 ms run: at least 300 ms from its start
        reads.request();
        QTRY_COMPARE(runs, 1);
        reads.request(); // during the first run: pending
        // Started a little after the first run began, since QTRY_COMPARE has to see the count
        // first. The bound below is therefore 200 ms and not the full 300.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTRY_COMPARE_WITH_TIMEOUT(runs, 2, 2000);
        QVERIFY2(sinceFirst.elapsed() >= 200, QByteArray::number(sinceFirst.elapsed()));
        QTRY_VERIFY(reads.isIdle());

        // Requested again: it would wait about 300 ms; hurried, it starts at once.
        reads.request();
        // Nothing has started although reads was idle: the spacing holds the request back, so the
        // third run can be put down to hurry().
        QCOMPARE(runs, 2);
        QElapsedTimer sinceHurry;
        sinceHurry.start();
        reads.hurry();
        // Both limits lie well below the wait of about 300 ms, so a hurry() without effect runs
        // into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(runs, 3, 150);
        QVERIFY(sinceHurry.elapsed() < 200);
        QTRY_VERIFY(reads.isIdle());
        // A hurry with nothing waiting does not carry over to the next request.
        reads.hurry();
        reads.request();
        // A remembered hurry() would have started this run already. It has to come later, by
        // itself, once the spacing is over.
        QCOMPARE(runs, 3);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 4, 2000);
    }
};

QTEST_GUILESS_MAIN(TstCatalogueLists)
#include "tst_catalogue_lists.moc"
