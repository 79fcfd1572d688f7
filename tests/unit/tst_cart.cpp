// The cart and its price rules, the product details dialog's working
// selection, and placing an order through the order writer.

#include "data/helper/image_store.h"
#include "data/helper/number_text.h"
#include "data/model/order_model.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "platform/preference_store.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "provider/till_settings.h"
#include "screens/home/cart_editor.h"
#include "screens/home/checkout_controller.h"
#include "screens/home/home_models.h"
#include "screens/home/home_controller.h"
#include "screens/home/product_details_controller.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace brimvale;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// Builds a product in memory; nothing is stored until a test inserts it. The name follows from the
// id, so product 2 is "Product 2", the text the undo message is later compared with. Each product
// is put in categories 1 and 3, which lets a test find it by choosing category 1. Without the last
// argument the tax stays unset, which is not the same as a tax of 0.
ProductModel product(qint64 id, double price, std::optional<double> discount, std::optional<QString> type,
                     std::optional<double> tax = std::nullopt) {
    ProductModel out;
    out.id = id;
    out.name = QStringLiteral("Product %1").arg(id);
    out.price = price;
    out.discount = discount;
    out.discountType = type;
    out.tax = tax;
    out.categoryIds = {1, 3};
    return out;
}

// Builds a cart line without asking a CartProvider, so the caller picks the line id and can
// address the line by it later. The product must carry an id, since it is dereferenced unchecked
// for the product id text. The line keeps its own copy of the product, so the product need not be
// in the catalogue.
CartModel lineOf(const ProductModel &p, qint64 id, qint64 quantity, std::vector<SelectionEntry> variants = {}) {
    CartModel line;
    line.id = id;
    line.productId = QString::number(*p.id);
    line.quantity = quantity;
    line.taxAmount = taxOfOneUnit(p);
    line.product = p;
    double extras = 0;
    for (const auto &entry : variants)
        for (const auto &chosen : entry.selectedVariants)
            extras += chosen.additionalPrice;
    // The extras are held as text and for the whole line, not for one unit: one extra of 1.5 on
    // two units gives 3. The sum is taken before the selection is moved into the line on the next
    // step, after which the parameter is no longer usable.
    line.variantsPrice = QString::fromStdString(numberText(extras * double(quantity)));
    line.variants = std::move(variants);
    return line;
}

/// A catalogue with one product (id 1) that has a "single" and a "multiple"
/// attribute, and one (id 2) without attributes.
struct Shop {
    // Fills the database first and then reads products, attributes and variants into the provider,
    // because the provider is asked for them from memory by the tests. Each database call is
    // waited for with blockOn, so the catalogue is complete when the constructor returns.
    Shop()
        : database(dir.filePath(QStringLiteral("app.db")))
        , images(QCoreApplication::instance(), dir.path())
        , products(nullptr, CatalogueLinks{&database, &images, {}, {}, {}})
        , categories(nullptr, CatalogueLinks{&database, &images, {}, {}, {}}) {
        // One unit of this product sells at 9 (10 less 10 percent) and carries a tax of 2; many of
        // the expected figures below come from these two numbers. Product 2 costs a plain 4 with
        // no discount and no tax.
        blockOn(database.insertProduct(product(1, 10, 10, QStringLiteral("percent"), 20)));
        blockOn(database.insertProduct(product(2, 4, 0, QStringLiteral("amount"), 0)));
        // Ties each attribute to product 1, which is what leaves product 2 without any and lets a
        // tap sell it directly.
        auto attribute = [&](qint64 id, const char *name, const char *type) {
            Attribute a;
            a.id = id;
            a.productId = 1;
            a.name = QString::fromUtf8(name);
            a.selectionType = QString::fromUtf8(type);
            blockOn(database.insertAttribute(a));
        };
        // The second argument is the id of the attribute the variant belongs to, so the attribute
        // has to exist under that id: 10 for Size, 11 for Extras.
        auto variant = [&](qint64 id, qint64 attribute, const char *label, double price) {
            Variant v;
            v.id = id;
            v.productAttributeId = attribute;
            v.variant = QString::fromUtf8(label);
            v.additionalPrice = price;
            blockOn(database.insertVariant(v));
        };
        // The tests address choices by position, so the order here counts: Size is attribute 0 and
        // Extras is 1, Large is variant 1 of Size and Cheese variant 0 of Extras. Inserting
        // another attribute or variant in between shifts the indexes used in the details dialog
        // tests.
        attribute(10, "Size", "single");
        attribute(11, "Extras", "multiple");
        variant(100, 10, "Small", 0);
        variant(101, 10, "Large", 2);
        variant(110, 11, "Cheese", 1.5);
        variant(111, 11, "Bacon", 2.25);
        (void)blockOn(products.getProductsSQL());
        (void)blockOn(products.getAllProductAttributesSQL());
        (void)blockOn(products.getAllProductAttributeVariantsSQL());
    }

    // Members are built in this order and destroyed in the reverse one. The directory comes first
    // because the database and the image store take their paths from it, and so it is also removed
    // last, after the objects that use files in it are gone.
    QTemporaryDir dir;
    DatabaseHelper database;
    ImageStore images;
    ProductProvider products;
    CategoryProvider categories;
    // Has to follow the two providers it is built from; moving it above them would hand it objects
    // not yet constructed.
    SellingState selling{products, categories};
    CartProvider cart;
    OrderProvider orders{database};
    Navigator navigator;
    Messenger messenger;
};

} // namespace

// Qt Test keeps the values of a data row by their meta type, so the types used as columns below
// are declared here. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(std::vector<brimvale::SelectionEntry>)
Q_DECLARE_METATYPE(std::vector<brimvale::CartModel>)
Q_DECLARE_METATYPE(std::optional<double>)

class TstCart : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. The texts are installed here for the whole
    // run, since several tests compare messages word for word in English.
    void initTestCase() {
        // Sends the standard locations to test folders, so that nothing here reads or overwrites
        // the settings of the user running the tests. It has to come before any code asks for such
        // a path.
        QStandardPaths::setTestModeEnabled(true);
        // The cart's messages are the app's texts.
        auto english = std::make_shared<AppLocalization>(AppLocalization::Locale{QStringLiteral("en"), QStringLiteral("US")});
        // Loading is asynchronous; waiting for it before the install means no test can ask for a
        // text that has not been read yet.
        blockOn(english->load());
        AppLocalization::install(english);
    }
    // Runs once after the last test and takes the installed texts out again.
    void cleanupTestCase() { AppLocalization::install(nullptr); }

    // Qt Test runs priceRules once for each row added here. The values of a row are streamed in
    // the order of the columns and must have their types, so a new column needs a value in each
    // row at the same place.
    void priceRules_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("unitPriceText");
        QTest::addColumn<double>("lineDiscountOfThree");
        QTest::addColumn<double>("taxOfOne");
        // 15 percent of 10 is 1.5, so a unit sells at 8.5 and three units save 4.5. The text has
        // two decimals because the amount has pence.
        QTest::newRow("10 with 15 percent") << 10.0 << 15.0 << "percent" << 0.0 << 8.5 << "£8.50" << 4.5 << 0.0;
        // 20 percent of 9.99 is 1.998 and 2.0 is expected, so the tax of a unit comes rounded.
        // QCOMPARE on doubles is tolerant only of tiny relative differences and would not let
        // 1.998 pass as 2.
        QTest::newRow("9.99 with tax 20") << 9.99 << 0.0 << "amount" << 20.0 << 9.99 << "£9.99" << 0.0 << 2.0;
        // A discount above the price sells the unit for nothing, never below.
        QTest::newRow("4 with 5 amount") << 4.0 << 5.0 << "amount" << 0.0 << 0.0 << "£0" << 12.0 << 0.0;
        // A tenth of 5 is 0.5: the unit sells at 4.5 and three units save 1.5.
        QTest::newRow("5 with 10 percent") << 5.0 << 10.0 << "percent" << 0.0 << 4.5 << "£4.50" << 1.5 << 0.0;
        QTest::newRow("unknown type: no unit discount, percent line discount")
            << 10.0 << 10.0 << "coupon" << 0.0 << 10.0 << "£10" << 3.0 << 0.0;
    }
    // Checks one row against four separate functions, so that the unit price, its text, the line
    // discount and the tax agree on the same input. With an amount of 5 off a price of 4, the unit
    // price stops at 0 and the discount of three units at 4 × 3 = 12, not 15.
    void priceRules() {
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QString, type);
        QFETCH(double, tax);
        QFETCH(double, unitPrice);
        QFETCH(QString, unitPriceText);
        QFETCH(double, lineDiscountOfThree);
        QFETCH(double, taxOfOne);
        QCOMPARE(PriceConverter::convertWithDiscount(type, price, discount), unitPrice);
        // The expected unit price is formatted, not the computed one, so a wrong price and a wrong
        // text fail separately. Whole amounts are written without decimals, as "£10" and "£0",
        // others with two.
        QCOMPARE(PriceConverter::convertPrice(unitPrice), unitPriceText);
        // Takes the full price, not the discounted one, and returns the saving for the whole
        // quantity, here 3.
        QCOMPARE(calculateDiscount(price, discount, type, 3), lineDiscountOfThree);
        QCOMPARE(taxOfOneUnit(product(1, price, discount, type, tax)), taxOfOne);
    }

    void twoUnitLineWithAnExtra() {
        // price 10, 10 % off, tax 20, quantity 2, one extra of 1.5.
        Shop shop;
        const ProductModel p = product(1, 10, 10, QStringLiteral("percent"), 20);
        shop.cart.saveToCartList(lineOf(p, 1234, 2, {{QStringLiteral("Extras"), {{QStringLiteral("Cheese"), 1.5}}}}));
        // The parts are 10 × 2 = 20 for the items, 1 × 2 = 2 off, 2 × 2 = 4 tax and 1.5 × 2 = 3
        // extras. total() leaves the extras out, 20 − 2 + 4 = 22, and amountToPay() adds them to
        // reach 25. Mixing up the two would charge the wrong sum as soon as a line has extras.
        const CartTotals totals = shop.cart.totals();
        QCOMPARE(totals.itemsPrice, 20.0);
        QCOMPARE(totals.discount, 2.0);
        QCOMPARE(totals.tax, 4.0);
        QCOMPARE(totals.extras, 3.0);
        QCOMPARE(totals.total(), 22.0);
        QCOMPARE(totals.amountToPay(), 25.0);
        // The controller is given the same cart and reads its figures from it, so the texts below
        // are the totals just checked, with the sign of each row in front.
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        QCOMPARE(checkout.itemsPriceText(), QStringLiteral("£20"));
        QCOMPARE(checkout.extrasText(), QStringLiteral("(+) £3"));
        QCOMPARE(checkout.discountText(), QStringLiteral("(-) £2"));
        QCOMPARE(checkout.taxText(), QStringLiteral("(+) £4")); // 20 + 3 − 2 + 4 = 25: the rows add up
        QCOMPARE(checkout.totalText(), QStringLiteral("£25"));
        // Builds the order from the cart without storing it. The time is passed in, which is what
        // allows the stored date text to be compared exactly, including the leading zeros of
        // 09:05:07.
        const OrderModel order = checkout.buildOrder({}, {}, QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
        QCOMPARE(order.orderAmount, 25.0);
        // The tax and the date are held as text in the order while the amounts are numbers. The
        // text keeps one decimal, "4.0", even for a whole number.
        QCOMPARE(order.totalTaxAmount, QStringLiteral("4.0"));
        QCOMPARE(order.totalVariantAmount, 3.0);
        QCOMPARE(order.orderDate, QStringLiteral("2026-12-15 09:05:07"));

        // The stepper: extras follow the quantity; minus at 1 removes the line.
        shop.cart.changeLineQuantity(1234, true);
        QCOMPARE(shop.cart.cartList().front().quantity, 3);
        QCOMPARE(shop.cart.cartList().front().variantsPrice, QStringLiteral("4.5"));
        // Two steps down take the line from 3 units to 1, and the extras text is worked out again
        // at each quantity: 4.5, then 3, then 1.5.
        shop.cart.changeLineQuantity(1234, false);
        shop.cart.changeLineQuantity(1234, false);
        QCOMPARE(shop.cart.cartList().front().quantity, 1);
        QCOMPARE(shop.cart.cartList().front().variantsPrice, QStringLiteral("1.5"));
        shop.cart.changeLineQuantity(1234, false);
        QVERIFY(shop.cart.cartList().empty());
        // The totals of an empty cart are plain zeros; no leftover from the removed line may
        // remain.
        QCOMPARE(shop.cart.totals().amountToPay(), 0.0);
    }

    // The price a cart row shows: the discounted unit price times the
    // quantity, plus the line's extras (each extra once per unit), and again
    // after one more unit.
    void cartRowPriceText_data() {
        // The two text columns hold the price before and after one more unit, so each row checks
        // the first rendering and the update.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<std::vector<SelectionEntry>>("variants");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textAfterPlus");
        // A selection entry is an attribute name with the list of choices made in it. Two choices
        // of the same attribute therefore share one entry, as in the cheese and bacon case, while
        // a size forms its own.
        const SelectionEntry cheese{QStringLiteral("Extras"), {{QStringLiteral("Cheese"), 1.5}}};
        const SelectionEntry large{QStringLiteral("Size"), {{QStringLiteral("Large"), 2}}};
        const SelectionEntry cheeseAndBacon{
            QStringLiteral("Extras"), {{QStringLiteral("Cheese"), 1.5}, {QStringLiteral("Bacon"), 2.25}}};
        const SelectionEntry bacon{QStringLiteral("Extras"), {{QStringLiteral("Bacon"), 2.25}}};
        // 9 × 2 + 1.5 × 2; then 9 × 3 + 1.5 × 3.
        QTest::newRow("10 % off, two units, one extra")
            << 10.0 << 10.0 << "percent" << qint64(2) << std::vector{cheese} << "£21" << "£31.50";
        // 9 × 3 + (2 + 1.5 + 2.25) × 3; then × 4.
        QTest::newRow("10 % off, three units, a size and two extras")
            << 10.0 << 10.0 << "percent" << qint64(3) << std::vector{large, cheeseAndBacon} << "£44.25" << "£59";
        // The empty selection has to be spelled with its full type, since an empty brace list says
        // nothing about which column type it should become.
        QTest::newRow("no discount, no extras")
            << 4.0 << 0.0 << "amount" << qint64(1) << std::vector<SelectionEntry>{} << "£4" << "£8";
        // 7.25 × 2 + 1.5 × 2; then 7.25 × 3 + 1.5 × 3.
        QTest::newRow("1.25 off, pence")
            << 8.5 << 1.25 << "amount" << qint64(2) << std::vector{cheese} << "£17.50" << "£26.25";
        // The unit sells for nothing; the extras are still paid.
        QTest::newRow("discount above the price")
            << 4.0 << 5.0 << "amount" << qint64(2) << std::vector{bacon} << "£4.50" << "£6.75";
        // 9 × 999 + 1.5 × 999; the quantity stops at 999.
        QTest::newRow("999 units")
            << 10.0 << 10.0 << "percent" << qint64(999) << std::vector{cheese} << "£10489.50" << "£10489.50";
    }
    // Reads the price through the row model, as a view does, so a cart that computes correctly but
    // whose model is not told about it fails here too.
    void cartRowPriceText() {
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QString, type);
        QFETCH(qint64, quantity);
        QFETCH(std::vector<SelectionEntry>, variants);
        QFETCH(QString, text);
        QFETCH(QString, textAfterPlus);
        CartProvider cart;
        CartLinesModel rows(&cart);
        // Watches the model from now on and fails the running test when a signal or index breaks
        // the rules of item models. It is created while the model is still empty, so the two
        // inserts that follow are checked as well.
        QAbstractItemModelTester rowsTester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Another line first: each row shows its own line.
        cart.saveToCartList(lineOf(product(2, 4, 0, QStringLiteral("amount")), 7001, 1));
        cart.saveToCartList(lineOf(product(1, price, discount, type), 7002, quantity, variants));
        QCOMPARE(rows.rowCount(), 2);
        // Goes through index and data on each call, so the text is fetched anew and not remembered
        // from before the change.
        const auto priceText = [&rows](int row) { return rows.index(row).data(CartLinesModel::PriceTextRole).toString(); };
        QCOMPARE(priceText(0), QStringLiteral("£4"));
        QCOMPARE(priceText(1), text);
        // The role name is the one a QML delegate binds to. A rename would compile and still leave
        // the row without its price, so the name is pinned here.
        QCOMPARE(rows.roleNames().value(CartLinesModel::PriceTextRole), QByteArray("priceText"));

        // Made after the lines are in the cart, so it counts just what the quantity change causes.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        cart.changeLineQuantity(7002, true);
        // At 999 units the extra step is refused and the text stays the same, so no signal is
        // demanded for that row.
        if (textAfterPlus != text)
            QVERIFY(!changed.isEmpty()); // the row is told to show its new price
        QCOMPARE(priceText(1), textAfterPlus);
        QCOMPARE(priceText(0), QStringLiteral("£4"));
    }

    // However the name reaches the checkout, an order keeps at most 100
    // characters of it.
    void customerNameIsCutToItsLimit_data() {
        // The limit is counted in QChar units of UTF-16, which is why the last row needs a special
        // case.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        const QString hundred(100, QLatin1Char('n'));
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("Ann") << QStringLiteral("Ann");
        QTest::newRow("exactly 100") << hundred << hundred;
        // One character over the limit is the smallest input that must lose something; with
        // exactly 100 above it, an off-by-one error shows in one of the two rows.
        QTest::newRow("101") << hundred + QLatin1Char('x') << hundred;
        QTest::newRow("314") << QString(314, QLatin1Char('w')) << QString(100, QLatin1Char('w'));
        // This character lies outside the basic plane and takes two QChars, a high and a low
        // surrogate.
        const QString smile = QStringLiteral("\U0001F600");
        // The pair sits at positions 100 and 101. A plain cut at 100 would keep half of it, which
        // is not valid text, so the whole pair goes and 99 characters remain.
        QTest::newRow("a pair of surrogates across the limit")
            << QString(99, QLatin1Char('n')) + smile + QStringLiteral("tail") << QString(99, QLatin1Char('n'));
    }
    // The order is built from an empty cart, since the name does not depend on the lines. The cut
    // is made in buildOrder itself, so it holds for a name that did not pass through a
    // length-limited input field.
    void customerNameIsCutToItsLimit() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        Shop shop;
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        QCOMPARE(checkout.buildOrder(name, {}, QDateTime(QDate(2026, 12, 15), QTime(9, 0))).customerName, stored);
        // Pinned as a number because the rows above are written for 100; changing the limit has to
        // change them too.
        QCOMPARE(CheckoutController::maxNameLength(), 100);
    }

    // The type passed with each call decides the rule: "single" replaces the choice within its
    // attribute, "multiple" switches one choice on or off, and anything else leaves the selection
    // alone. The attribute name groups the choices, so Size and Extras do not disturb each other.
    void toggleVariantRules() {
        CartProvider cart;
        const QString size = QStringLiteral("Size"), extras = QStringLiteral("Extras");
        cart.toggleVariant(size, QStringLiteral("Small"), QStringLiteral("single"), 0);
        cart.toggleVariant(size, QStringLiteral("Small"), QStringLiteral("single"), 0);
        QVERIFY(cart.isChosen(size, QStringLiteral("Small"))); // chosen again stays chosen
        // Choosing Large drops Small without a separate call, because a single attribute holds one
        // choice at a time.
        cart.toggleVariant(size, QStringLiteral("Large"), QStringLiteral("single"), 2);
        QVERIFY(!cart.isChosen(size, QStringLiteral("Small")));
        QVERIFY(cart.isChosen(size, QStringLiteral("Large")));
        cart.toggleVariant(extras, QStringLiteral("Cheese"), QStringLiteral("multiple"), 1.5);
        cart.toggleVariant(extras, QStringLiteral("Bacon"), QStringLiteral("multiple"), 2.25);
        // 2 for Large plus 1.5 and 2.25 for the extras make 5.75; the dropped Small no longer
        // counts. Taking Cheese off again leaves 4.25.
        QCOMPARE(cart.totalVariantPrice(), 5.75);
        cart.toggleVariant(extras, QStringLiteral("Cheese"), QStringLiteral("multiple"), 1.5);
        QCOMPARE(cart.totalVariantPrice(), 4.25);
        cart.toggleVariant(extras, QStringLiteral("Bacon"), QStringLiteral("multiple"), 2.25);
        // The last choice removed the whole entry.
        QCOMPARE(cart.selectedVariants().size(), size_t(1));
        // What remains is the size, so removing the last extra took away the Extras entry and not
        // another one. An entry with no choices left would otherwise end up in the saved line.
        QCOMPARE(cart.selectedVariants().front().attributeName, size);
        // Another type changes nothing but the total is recomputed.
        QSignalSpy changed(&cart, &CartProvider::changed);
        cart.toggleVariant(QStringLiteral("Sauce"), QStringLiteral("Mayo"), QStringLiteral("other"), 9);
        QCOMPARE(cart.selectedVariants().size(), size_t(1));
        QCOMPARE(cart.totalVariantPrice(), 2.0);
        // One signal is sent even though the selection stayed as it was, so a listener must not
        // take the signal as proof that a choice changed.
        QCOMPARE(changed.count(), 1);
    }

    // The line id alone decides what a save does: an unknown id is appended, a known one replaces
    // its line where it stands. Equal products do not matter, so two sales of the same tea stay
    // two lines.
    void linesAreReplacedInPlaceAndNeverMerged() {
        CartProvider cart;
        const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
        // Each call makes a fresh line of one unit with an id of its own. The first is saved
        // before the second is made, so the second id can be chosen apart from the first.
        cart.saveToCartList(cart.lineForProduct(tea));
        cart.saveToCartList(cart.lineForProduct(tea));
        QCOMPARE(cart.cartList().size(), size_t(2));
        QVERIFY(cart.cartList()[0].id != cart.cartList()[1].id);
        QCOMPARE(cart.cartList()[0].quantity, 1);
        QCOMPARE(cart.cartList()[0].variantsPrice, QStringLiteral("0.0"));
        cart.saveToCartList(cart.lineForProduct(product(3, 1, 0, {})));
        // This is a copy; changing its quantity does nothing to the cart until the copy is saved
        // back under the same id.
        CartModel second = cart.cartList()[1];
        second.quantity = 7;
        cart.saveToCartList(second);
        QCOMPARE(cart.cartList().size(), size_t(3));
        QCOMPARE(cart.cartList()[1].quantity, 7);
        // The third line is still behind the edited one. A replacement done as remove and append
        // would have put product 3 at index 1.
        QCOMPARE(cart.cartList()[2].productId, QStringLiteral("3"));
    }

    // What takes lines away can be undone while its message shows: the
    // lines go back where they were, whatever was added meanwhile.
    void undoPutsTakenLinesBack_data() {
        // The column lists the line ids expected right after the action. Minus and removal give
        // the same result because the lines in the test have one unit each.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("minus at one unit") << QStringLiteral("decrease") << QList<qint64>{11, 13};
        QTest::newRow("removal") << QStringLiteral("remove") << QList<qint64>{11, 13};
        QTest::newRow("reset") << QStringLiteral("reset") << QList<qint64>{};
    }
    // The editor stands between the screen and the cart: it takes lines away, keeps what it took
    // and offers it back through a signal with the message text. The spy is made before the action
    // so that the offer is not missed.
    void undoPutsTakenLinesBack() {
        QFETCH(QString, action);
        QFETCH(QList<qint64>, left);
        CartProvider cart;
        CartEditor editor(&cart);
        QSignalSpy offered(&editor, &CartEditor::undoOffered);
        const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
        for (qint64 id : {11, 12, 13})
            cart.saveToCartList(lineOf(tea, id, 1));
        // Returns the ids in cart order, so one comparison checks both which lines are there and
        // where they stand.
        const auto ids = [&cart] {
            QList<qint64> out;
            for (const CartModel &line : cart.cartList())
                out << line.id;
            return out;
        };
        if (action == QLatin1String("decrease"))
            editor.decrease(12);
        else if (action == QLatin1String("remove"))
            editor.remove(12);
        else
            editor.reset();
        QCOMPARE(ids(), left);
        QCOMPARE(offered.count(), 1);
        // The first argument of the first offer is the message. A single line is named by its
        // product, a whole cart by its number of lines.
        QCOMPARE(offered.front().front().toString(), action == QLatin1String("reset")
                                                          ? QStringLiteral("Cart emptied (3 lines)")
                                                          : QStringLiteral("Product 2 removed"));
        QVERIFY(editor.canUndo());
        // A line added meanwhile stays, after the ones put back.
        cart.saveToCartList(lineOf(tea, 14, 1));
        QVERIFY(editor.undo());
        // The lines are back at their old places with 14 behind them, for the reset case too,
        // where 14 was alone in the cart. The inner parentheses keep the macro from splitting the
        // list at its commas.
        QCOMPARE(ids().mid(0, 3), (QList<qint64>{11, 12, 13}));
        QCOMPARE(ids().size(), 4);
        QVERIFY(!editor.canUndo());
        QVERIFY(!editor.undo()); // once
        if (action == QLatin1String("reset")) {
            // Clears the four lines left by the undo through the cart itself and adds a single
            // one, so that the editor's reset takes exactly one line and the singular form of the
            // message is used.
            cart.resetCartList();
            cart.saveToCartList(lineOf(tea, 15, 1));
            editor.reset();
            // The latest offer is looked at here; the first one, about three lines, is still in
            // the spy.
            QCOMPARE(offered.back().front().toString(), QStringLiteral("Cart emptied (1 line)"));
        }
    }

    // The time for an undo is limited, and once it has passed the taken line is gone for good. The
    // test also shows that a minus which leaves the line in the cart opens no undo.
    void undoEndsWithItsMessage() {
        CartProvider cart;
        CartEditor editor(&cart);
        // Shortens the window so the test need not wait as long as a cashier would have. It has to
        // be set before the line is taken away, as the time runs from there.
        editor.setUndoWindow(std::chrono::milliseconds(30));
        cart.saveToCartList(lineOf(product(2, 4, 0, QStringLiteral("amount")), 21, 2));
        editor.decrease(21); // two units to one: nothing taken away
        QVERIFY(!editor.canUndo());
        QCOMPARE(cart.cartList().front().quantity, 1);
        editor.decrease(21);
        QVERIFY(cart.cartList().empty());
        QVERIFY(editor.canUndo());
        // Checks again and again while the event loop runs, and passes as soon as the window has
        // closed. A plain check right here would come too early.
        QTRY_VERIFY(!editor.canUndo());
        // A late undo reports false and must leave the cart as it is, which the next check
        // confirms.
        QVERIFY(!editor.undo());
        QVERIFY(cart.cartList().empty());
    }

    // A put-back line whose id a new line took meanwhile gets another id,
    // so neither replaces the other.
    void undoKeepsLineIdsApart() {
        CartProvider cart;
        CartEditor editor(&cart);
        const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
        cart.saveToCartList(lineOf(tea, 31, 1));
        editor.remove(31);
        cart.saveToCartList(lineOf(tea, 31, 5));
        QVERIFY(editor.undo());
        QCOMPARE(cart.cartList().size(), size_t(2));
        QVERIFY(cart.cartList()[0].id != cart.cartList()[1].id);
        // The line put back returns to index 0, its old place, and the newer one moves behind it.
        QCOMPARE(cart.cartList()[0].quantity, 1);
        QCOMPARE(cart.cartList()[1].quantity, 5);
    }

    // The text joins the names of the choices with a middle dot, across attributes and in the
    // order of the selection. Attribute names and prices are left out, and a line without choices
    // gives an empty text, with no stray dot.
    void cartLineShowsItsOptions() {
        const ProductModel burger = product(1, 10, 0, QStringLiteral("amount"));
        const CartModel line =
            lineOf(burger, 41, 1,
                   {SelectionEntry{QStringLiteral("Size"), {ChosenVariant{QStringLiteral("Large"), 2}}},
                    SelectionEntry{QStringLiteral("Extras"),
                                   {ChosenVariant{QStringLiteral("Bacon"), 1}, ChosenVariant{QStringLiteral("Egg"), 1}}}});
        QCOMPARE(CartLinesModel::optionsText(line), QStringLiteral("Large \u00B7 Bacon \u00B7 Egg"));
        QCOMPARE(CartLinesModel::optionsText(lineOf(burger, 42, 1)), QString());
    }

    void newLineIdIsDrawnAgainUntilFree() {
        // Every possible id but one is taken: the new line gets that one.
        CartProvider cart;
        // Line ids are numbers of four different digits, a leading 0 included. That makes 10 × 9 ×
        // 8 × 7 = 5040 possible ids, from 0123 to 9876, which the loop walks through.
        const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
        qint64 spare = -1;
        for (int value = 0; value <= 9876; ++value) {
            // Padding to four digits makes the leading zeros count: 123 becomes "0123" and is a
            // valid id, while 12 becomes "0012", has a repeated digit and is skipped.
            const QString digits = QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
            if (QSet<QChar>(digits.begin(), digits.end()).size() != 4)
                continue;
            // The first valid id, 123, is left free and remembered; each later one is taken by a
            // line.
            if (spare < 0) {
                spare = value;
                continue;
            }
            CartModel line = lineOf(tea, value, 1);
            cart.saveToCartList(line);
        }
        // 5040 possible ids less the spare one. The check makes sure that the loop really filled
        // the cart, as a shorter one would let newLineId return some other free id.
        QCOMPARE(cart.cartList().size(), size_t(5039));
        QCOMPARE(cart.newLineId(), spare);
    }

    // Each step at a limit is listed with its neighbour just inside. The line has no case for a
    // minus at 1, because there the line is removed, which other tests cover.
    void quantitiesStayWithinOneTo999_data() {
        QTest::addColumn<bool>("ofALine"); // a cart line, or the dialog's working quantity
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("increase");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("after");
        QTest::newRow("dialog: 998 up") << false << 998 << true << true << 999;
        QTest::newRow("dialog: 999 up is refused") << false << 999 << true << false << 999;
        QTest::newRow("dialog: 1 down is refused") << false << 1 << false << false << 1;
        QTest::newRow("line: 998 up") << true << 998 << true << true << 999;
        QTest::newRow("line: 999 up is refused") << true << 999 << true << false << 999;
        QTest::newRow("line: 999 down") << true << 999 << false << true << 998;
    }
    // Two separate counters share the same range: the quantity of a line in the cart and the
    // working quantity of the dialog. Both report whether the step was taken, and a refused step
    // must leave the value unchanged.
    void quantitiesStayWithinOneTo999() {
        QFETCH(bool, ofALine);
        QFETCH(int, start);
        QFETCH(bool, increase);
        QFETCH(bool, taken);
        QFETCH(int, after);
        CartProvider cart;
        if (ofALine) {
            const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
            std::vector<SelectionEntry> large{{QStringLiteral("Size"), {{QStringLiteral("Large"), 0.5}}}};
            cart.saveToCartList(lineOf(tea, 7, start, large));
            // The note is set before the step to show that a change of quantity, and of the extras
            // with it, does not lose the rest of the line.
            cart.setLineNote(7, QStringLiteral("no ice"));
            QCOMPARE(cart.changeLineQuantity(7, increase), taken);
            QCOMPARE(cart.cartList().front().quantity, qint64(after));
            QCOMPARE(cart.cartList().front().note, QStringLiteral("no ice"));
            // The extras always follow the quantity held.
            QCOMPARE(cart.cartList().front().variantsPrice, QString::fromStdString(numberText(0.5 * after)));
        } else {
            // Sets the starting value directly; the steps then go through setQuantity, where true
            // means up and false means down.
            cart.initQuantity(start);
            QCOMPARE(cart.setQuantity(increase), taken);
            QCOMPARE(cart.quantity(), after);
        }
    }

    // Follows a new line through the dialog: open clears the working selection in the cart
    // provider, the toggles and steps change it, and add turns it into a line. The controller
    // edits the provider's selection, so what an earlier dialog left there would otherwise be sold
    // with this one.
    void detailsDialogNewLine() {
        Shop shop;
        shop.cart.initQuantity(5); // left over by an earlier dialog
        shop.cart.toggleVariant(QStringLiteral("Size"), QStringLiteral("Large"), QStringLiteral("single"), 2);
        // Makes the attributes of product 1 the current ones; the controller's toggles address
        // them by index.
        shop.selling.getProductsAttributes(1);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        // Puts the dialog on top of the home route, so that the check after add can see that it
        // was closed.
        shop.navigator.showDialog(QStringLiteral("ProductDetailsDialog"));
        ProductDetailsController details({&shop.products, &shop.selling, &shop.cart, &shop.navigator});
        details.setProductId(1);
        details.open();
        QCOMPARE(details.quantity(), 1);
        QVERIFY(shop.cart.selectedVariants().empty());
        // The product alone, 10 less 10 percent, shows that the leftover Large and the leftover
        // quantity of 5 no longer count.
        QCOMPARE(details.totalText(), QStringLiteral("£9"));
        details.toggle(0, 1); // Large, +2
        details.toggle(1, 0); // Cheese, +1.5
        details.increase();
        QCOMPARE(details.totalText(), QStringLiteral("£25")); // (9 + 3.5) × 2
        // The first step goes from 2 to 1 and the second is refused.
        details.decrease();
        details.decrease();
        QCOMPARE(details.quantity(), 1); // never below 1
        // The attributes come as maps for the screen, each with its own list of variants. An extra
        // that costs nothing still gets its text, "(+£0)", and the chosen flag reflects the toggle
        // made above.
        const QVariantList attributes = details.attributes();
        QCOMPARE(attributes.size(), 2);
        const QVariantList sizes = attributes[0].toMap()[QStringLiteral("variants")].toList();
        QCOMPARE(sizes[0].toMap()[QStringLiteral("extraText")].toString(), QStringLiteral("(+£0)"));
        QCOMPARE(sizes[1].toMap()[QStringLiteral("chosen")].toBool(), true);
        details.add();
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("DashboardScreen"));
        QCOMPARE(shop.cart.cartList().size(), size_t(1));
        const CartModel &line = shop.cart.cartList().front();
        // The extras of the saved line are for one unit, 2 + 1.5, because the quantity was back at
        // 1 when add was called.
        QCOMPARE(line.variantsPrice, QStringLiteral("3.5"));
        QCOMPARE(line.taxAmount, 2.0);
        QCOMPARE(line.variants.size(), size_t(2));
    }

    // When an existing line is edited, the selection starts from what the line was sold with and
    // not from today's catalogue. Bacon was 2 and is now 2.25, Large was 1.75 and is now 2;
    // reopening the line must not change its price without the cashier doing anything.
    void detailsDialogRestoresAnEditedLineWithItsStoredPrices() {
        Shop shop;
        const ProductModel burger = *shop.products.productById(1);
        // Stored with older prices, and a choice the attribute no longer offers.
        shop.cart.saveToCartList(lineOf(burger, 4321, 3,
                                        {{QStringLiteral("Extras"),
                                          {{QStringLiteral("Bacon"), 2}, {QStringLiteral("Egg"), 1}}},
                                         {QStringLiteral("Size"), {{QStringLiteral("Large"), 1.75}}}}));
        shop.cart.setLineNote(4321, QStringLiteral("well done"));
        // A second line behind the edited one makes it visible whether the edit keeps its place
        // and does not append.
        shop.cart.saveToCartList(shop.cart.lineForProduct(*shop.products.productById(2)));
        shop.selling.getProductsAttributes(1);
        ProductDetailsController details({&shop.products, &shop.selling, &shop.cart, &shop.navigator});
        details.setProductId(1);
        // The line id is what makes this an edit. It has to be set before open, which reads the
        // line's quantity and choices.
        details.setLineId(4321);
        details.open();
        QCOMPARE(details.quantity(), 3);
        // In attribute order, with the stored prices; "Egg" is gone.
        QCOMPARE(shop.cart.selectedVariants().size(), size_t(2));
        QCOMPARE(shop.cart.selectedVariants()[0].attributeName, QStringLiteral("Size"));
        QCOMPARE(shop.cart.selectedVariants()[0].selectedVariants.front().additionalPrice, 1.75);
        QCOMPARE(shop.cart.selectedVariants()[1].selectedVariants.size(), size_t(1));
        // 1.75 for Large and 2 for Bacon. With Egg still counted it would be 4.75, with the
        // current prices 4.25.
        QCOMPARE(shop.cart.totalVariantPrice(), 3.75);
        QCOMPARE(details.total(), (9 + 3.75) * 3);
        details.add();
        QCOMPARE(shop.cart.cartList().size(), size_t(2));
        QCOMPARE(shop.cart.cartList().front().id, 4321); // same id, same place
        // The extras are for all three units again: 3.75 × 3 = 11.25.
        QCOMPARE(shop.cart.cartList().front().variantsPrice, QStringLiteral("11.25"));
        QCOMPARE(shop.cart.cartList().front().note, QStringLiteral("well done")); // and its note
    }

    // A note belongs to one line, found by its id. Setting it tells the cart's listeners and
    // exactly the affected row, and an id that is not in the cart is passed over without a signal.
    void lineNotes() {
        CartProvider cart;
        CartLinesModel rows(&cart);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const ProductModel tea = product(2, 4, 0, QStringLiteral("amount"));
        cart.saveToCartList(lineOf(tea, 11, 1));
        cart.saveToCartList(lineOf(tea, 12, 1));
        QSignalSpy changed(&cart, &CartProvider::changed);
        QSignalSpy rowChanged(&rows, &QAbstractItemModel::dataChanged);
        cart.setLineNote(12, QStringLiteral("extra hot"));
        cart.setLineNote(12, QStringLiteral("extra hot")); // the same: nothing to tell
        cart.setLineNote(99, QStringLiteral("no such line"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rowChanged.count(), 1);
        QCOMPARE(rowChanged.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(cart.lineNote(12), QStringLiteral("extra hot"));
        QCOMPARE(cart.lineNote(11), QString());
        QCOMPARE(cart.lineNote(99), QString());
        QCOMPARE(rows.index(1).data(CartLinesModel::NoteRole).toString(), QStringLiteral("extra hot"));
        // A new line starts without one; an edited line keeps its own.
        QCOMPARE(cart.lineFromSelection(tea, std::nullopt).note, QString());
        // lineFromSelection builds a line without saving it. Given the id of a line in the cart it
        // takes over that line's note, so an edit in the dialog does not erase it; an unknown id
        // gives no note and no error.
        QCOMPARE(cart.lineFromSelection(tea, 12).note, QStringLiteral("extra hot"));
        QCOMPARE(cart.lineFromSelection(tea, 99).note, QString());
    }

    // The customer fields belong to the order, the dial code to the counter:
    // emptying the lines keeps the customer, a placed order keeps the dial code.
    void customerFieldsAndWhatEmptiesThem() {
        CartProvider cart;
        // The preset dial code does not count as content: the cart is blank although a code is
        // set, and it is blank again further down with another code.
        QCOMPARE(cart.dialCode(), QStringLiteral("+44"));
        QVERIFY(cart.isBlank());
        QSignalSpy changed(&cart, &CartProvider::changed);
        cart.setCustomerName(QStringLiteral("Ann"));
        cart.setCustomerPhone(QStringLiteral("7700 900123"));
        cart.setDialCode(QStringLiteral("+49"));
        cart.setOrderNote(QStringLiteral("table 4"));
        cart.setOrderNote(QStringLiteral("table 4"));
        // Five calls make four signals, because setting the same order note twice is announced
        // once.
        QCOMPARE(changed.count(), 4);
        QVERIFY(!cart.isBlank());
        cart.saveToCartList(lineOf(product(2, 4, 0, {}), 5, 1));
        cart.resetCartList();
        QVERIFY(cart.cartList().empty());
        QCOMPARE(cart.customerName(), QStringLiteral("Ann"));
        QCOMPARE(cart.orderNote(), QStringLiteral("table 4"));
        // Clears name, phone and order note, which emptying the lines had left in place. Both
        // steps together are what make the cart blank.
        cart.clearCustomer();
        QCOMPARE(cart.customerName(), QString());
        QCOMPARE(cart.customerPhone(), QString());
        QCOMPARE(cart.orderNote(), QString());
        QCOMPARE(cart.dialCode(), QStringLiteral("+49"));
        QVERIFY(cart.isBlank());

        // A snapshot put back is the same order, told once.
        CartSnapshot order;
        order.lines = {lineOf(product(2, 4, 0, {}), 5, 2)};
        order.lines[0].note = QStringLiteral("to go");
        order.customerName = QStringLiteral("Bo");
        order.dialCode = QStringLiteral("+33");
        order.orderNote = QStringLiteral("pay later");
        // Drops the signals counted so far, so that the single one from restore can be told apart.
        // Restoring field by field would let listeners see a half-changed order.
        changed.clear();
        cart.restore(order);
        QCOMPARE(changed.count(), 1);
        QVERIFY(cart.snapshot() == order);
    }

    // Places two orders one after the other. The first carries an order note and one line note,
    // and the second shows that neither is left over from it.
    void placedOrderCarriesTheCartsNotes() {
        Shop shop;
        const ProductModel burger = *shop.products.productById(1);
        shop.cart.saveToCartList(lineOf(burger, 1111, 1));
        shop.cart.saveToCartList(lineOf(burger, 2222, 2));
        shop.cart.setLineNote(2222, QStringLiteral("no onions"));
        shop.cart.setOrderNote(QStringLiteral("birthday"));
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        // The fields are cleared after this delay, when the success view closes, so a short one
        // keeps the test quick.
        checkout.setSuccessDelay(50ms);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        // The panel's dial code is the cart's.
        checkout.setDialCode(QStringLiteral("+33"));
        QCOMPARE(shop.cart.dialCode(), QStringLiteral("+33"));
        shop.cart.setDialCode(QStringLiteral("+49"));
        QCOMPARE(checkout.dialCode(), QStringLiteral("+49"));
        // Has to exist before the order is placed, because the signal comes on its own some time
        // after the call has returned.
        QSignalSpy cleared(&checkout, &CheckoutController::fieldsCleared);

        // Name and phone are given here as arguments and the dial code comes from the cart, so
        // "170" is stored as "+49170".
        const auto id = blockOn(checkout.placeOrderAsync(QStringLiteral("Ann"), QStringLiteral("170")));
        QVERIFY(id);
        const auto order = blockOn(shop.database.select("SELECT * FROM orders WHERE id = ?", {*id}));
        QVERIFY(order[0]["customer_name"] == Json("Ann"));
        QVERIFY(order[0]["customer_phone"] == Json("+49170"));
        const auto lines = blockOn(shop.database.select("SELECT id FROM order_details WHERE order_id = ? ORDER BY id", {*id}));
        const OrderNotes notes = blockOn(shop.database.orderNotes(*id));
        QCOMPARE(notes.orderNote, QStringLiteral("birthday"));
        // A line without a note gets no entry, so one is found for the two lines.
        QCOMPARE(notes.lineNotes.size(), size_t(1));
        QCOMPARE(notes.lineNote(lines[1]["id"].get<qint64>()), QStringLiteral("no onions"));

        QVERIFY(cleared.wait(2000));
        QVERIFY(shop.cart.isBlank());
        QCOMPARE(shop.cart.dialCode(), QStringLiteral("+49"));

        // Placed from the cart's own fields.
        shop.cart.saveToCartList(lineOf(burger, 3333, 1));
        shop.cart.setCustomerName(QStringLiteral("Bo"));
        shop.cart.setCustomerPhone(QStringLiteral("55"));
        // Takes name and phone from the cart instead of from arguments; the dial code "+49" has
        // outlived the first order and is put before "55".
        const auto second = blockOn(checkout.placeCartOrderAsync());
        QVERIFY(second);
        const auto stored = blockOn(shop.database.select("SELECT * FROM orders WHERE id = ?", {*second}));
        QVERIFY(stored[0]["customer_name"] == Json("Bo"));
        QVERIFY(stored[0]["customer_phone"] == Json("+4955"));
        QVERIFY(blockOn(shop.database.orderNotes(*second)).isEmpty());
    }

    // The result of tapProduct says whether the details dialog was opened. False means that no
    // dialog was needed and, for this product, that the line is already in the cart.
    void productWithoutAttributesGoesStraightIntoTheCart() {
        Shop shop;
        HomeController home({&shop.selling, &shop.products, &shop.cart, &shop.navigator});
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        QVERIFY(!home.tapProduct(2));
        QVERIFY(!home.tapProduct(2));
        QCOMPARE(shop.cart.cartList().size(), size_t(2));
        // Product 1 has choices to make, so the tap opens the dialog and leaves the cart at two
        // lines until the dialog adds one.
        QVERIFY(home.tapProduct(1));
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("ProductDetailsDialog"));
        QCOMPARE(shop.cart.cartList().size(), size_t(2));
    }

    // A product sells only with a usable price: a negative or missing one
    // makes it "not available" on its tile, and no way of selling it (a tap,
    // Enter in the search, the details dialog, a line) puts it in the cart.
    // A free product (0) is sold.
    void productWithoutAUsablePriceIsNotSold_data() {
        // An optional column keeps "no price" apart from a price of 0, which is the difference the
        // test is about.
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<bool>("sellable");
        QTest::newRow("negative") << std::optional<double>(-5) << false;
        QTest::newRow("missing") << std::optional<double>() << false;
        QTest::newRow("free") << std::optional<double>(0) << true;
        QTest::newRow("priced") << std::optional<double>(8.5) << true;
    }
    // Tries each way of selling in turn and counts the cart after it. When the price is usable the
    // count goes up by one each time, from 1 to 4; when it is not, it stays 0 throughout.
    void productWithoutAUsablePriceIsNotSold() {
        QFETCH(std::optional<double>, price);
        QFETCH(bool, sellable);
        Shop shop;
        // 7 without attributes, 8 with one.
        for (qint64 id : {7, 8}) {
            ProductModel p = product(id, 0, {}, {});
            // Set after the product is built, because the helper takes a plain number and could
            // not express a missing price.
            p.price = price;
            blockOn(shop.database.insertProduct(p));
        }
        Attribute size;
        size.id = 20;
        size.productId = 8;
        size.name = QStringLiteral("Size");
        size.selectionType = QStringLiteral("single");
        // Together with the reads that follow, this makes the new product and attribute known to
        // the provider; without reading again it would still hold the catalogue from the
        // constructor of Shop.
        blockOn(shop.database.insertAttribute(size));
        (void)blockOn(shop.products.getProductsSQL());
        (void)blockOn(shop.products.getAllProductAttributesSQL());
        // Selects a category the helper gives to each product, so that 7 and 8 are among the
        // products the grid shows.
        shop.selling.saveCategoryId(1);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));

        ProductGridModel grid(&shop.selling, &shop.products);
        QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int row7 = -1;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QModelIndex index = grid.index(row);
            const qint64 id = index.data(ProductGridModel::ProductIdRole).toLongLong();
            // The row is remembered for the Enter key below, which sells by position in the grid
            // and not by product id. Products 1 and 2 are in the grid too and are passed over.
            if (id == 7)
                row7 = row;
            if (id != 7 && id != 8)
                continue;
            QCOMPARE(index.data(ProductGridModel::AvailableRole).toBool(), sellable);
            // A product that is not available shows no price ("£-5" was sold).
            QCOMPARE(index.data(ProductGridModel::PriceTextRole).toString().isEmpty(), !sellable);
            QCOMPARE(index.data(ProductGridModel::OldPriceTextRole).toString(), QString());
        }
        QVERIFY(row7 >= 0);

        HomeController home({&shop.selling, &shop.products, &shop.cart, &shop.navigator});
        // False in both cases, since product 7 never needs a dialog. The cart size on the next
        // line is what tells a sale from a refusal.
        QVERIFY(!home.tapProduct(7));
        QCOMPARE(shop.cart.cartList().size(), size_t(sellable ? 1 : 0));
        QVERIFY(!home.sellShown(row7)); // Enter in the search field
        QCOMPARE(shop.cart.cartList().size(), size_t(sellable ? 2 : 0));
        // The last barrier is the cart itself: even a finished line handed to it directly is
        // refused, and the result says whether it was taken.
        QCOMPARE(shop.cart.saveToCartList(lineOf(*shop.products.productById(7), 77, 1)), sellable);
        QCOMPARE(shop.cart.cartList().size(), size_t(sellable ? 3 : 0));

        QCOMPARE(home.tapProduct(8), sellable);
        QCOMPARE(shop.navigator.topRoute(),
                 sellable ? QStringLiteral("ProductDetailsDialog") : QStringLiteral("DashboardScreen"));
        ProductDetailsController details({&shop.products, &shop.selling, &shop.cart, &shop.navigator});
        details.setProductId(8);
        // Opened straight through its controller, past the tap that would have kept an unavailable
        // product from getting here. The dialog then knows by itself that it cannot sell, and add
        // leaves the cart alone.
        details.open();
        QCOMPARE(details.available(), sellable);
        details.add();
        QCOMPARE(shop.cart.cartList().size(), size_t(sellable ? 4 : 0));
    }

    // An order whose amount would be below 0, or that holds a line of a
    // product without a usable price (a cart kept from before), is never
    // stored: the cashier is told why and the cart stays.
    void orderThatCannotBeSoldIsNotStored_data() {
        // The key names the translated text the cashier should see, so the rows tell apart a line
        // that cannot be sold from an amount that is too low.
        QTest::addColumn<std::vector<CartModel>>("lines");
        QTest::addColumn<QString>("key");
        ProductModel negative = product(9, -5, {}, {});
        QTest::newRow("a kept line priced below 0")
            << std::vector<CartModel>{lineOf(product(2, 2, {}, {}), 1, 1), lineOf(negative, 2, 1)}
            << QStringLiteral("order_has_unavailable_product");
        ProductModel noPrice = product(9, 0, {}, {});
        noPrice.price.reset();
        QTest::newRow("a kept line without a price")
            << std::vector<CartModel>{lineOf(product(2, 2, {}, {}), 1, 1), lineOf(noPrice, 2, 1)}
            << QStringLiteral("order_has_unavailable_product");
        // The product costs 2 and the chosen size takes off 5, so the order would come to −3
        // although the product itself has a usable price.
        QTest::newRow("extras below 0")
            << std::vector<CartModel>{lineOf(product(2, 2, {}, {}), 1, 1,
                                             {{QStringLiteral("Size"), {{QStringLiteral("Small"), -5}}}})}
            << QStringLiteral("order_amount_below_zero");
    }
    // Checks the refusal at two levels: first through the checkout, which explains it to the
    // cashier, then at the database call that writes orders.
    void orderThatCannotBeSoldIsNotStored() {
        QFETCH(std::vector<CartModel>, lines);
        QFETCH(QString, key);
        Shop shop;
        CartSnapshot kept;
        kept.lines = lines;
        // Restoring puts lines in place that a save would turn away, which is how such a line can
        // reach the checkout at all.
        shop.cart.restore(kept);
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        QSignalSpy failed(&checkout, &CheckoutController::orderFailed);
        QVERIFY(!blockOn(checkout.placeOrderAsync(QString(), QString())));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(shop.messenger.lastMessage(), getTranslated(key));
        // Without this, a missing translation could make both sides of the comparison above empty
        // and the test would pass without a message.
        QVERIFY(!shop.messenger.lastMessage().isEmpty());
        QVERIFY(shop.messenger.lastIsError());
        QCOMPARE(shop.cart.cartList().size(), lines.size());
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("DashboardScreen"));
        // Nothing may be written before the refusal, so the orders table is still empty.
        QVERIFY(blockOn(shop.database.select("SELECT * FROM orders")).empty());

        // The order writer refuses such an order whoever asks.
        OrderModel order;
        order.orderAmount = -3;
        // The amount is set by hand, past the checkout's own check. The exception raised in the
        // asynchronous call reaches the test through blockOn.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)blockOn(shop.database.insertOrder(order, lines)));
        QVERIFY(blockOn(shop.database.select("SELECT * FROM orders")).empty());
    }

    // Follows an order from the cart to the stored rows, through the success view and on to the
    // next order. The three lines cover a percent discount with an extra, a discount alone, and no
    // discount at all.
    void placingAnOrderWritesTheOrderAndItsLines() {
        Shop shop;
        const ProductModel burger = *shop.products.productById(1);
        shop.cart.saveToCartList(lineOf(burger, 1111, 2, {{QStringLiteral("Size"), {{QStringLiteral("Large"), 2}}}}));
        // Products 5 and 6 are not in the catalogue. The order is written from the product copy in
        // each line, so this makes no difference.
        shop.cart.saveToCartList(lineOf(product(5, 8.5, 10, QStringLiteral("percent")), 2222, 1));
        shop.cart.saveToCartList(lineOf(product(6, 3, {}, {}), 3333, 4));
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        checkout.setSuccessDelay(50ms);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        QSignalSpy cleared(&checkout, &CheckoutController::fieldsCleared);
        checkout.setDialCode(QStringLiteral("+49"));

        // The blanks around the number are removed before the dial code is put in front, as the
        // stored phone shows.
        const auto id = blockOn(checkout.placeOrderAsync(QString(), QStringLiteral(" 1701234567 ")));
        QVERIFY(id);
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("OrderSuccessDialog"));
        // The placing flag is down again although the success view is still open, so it covers the
        // writing and not the display.
        QVERIFY(!checkout.placing());
        const auto orders = blockOn(shop.database.select("SELECT * FROM orders"));
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(orders[0]["id"].get<qint64>(), *id);
        QCOMPARE(orders[0]["is_synced"].get<qint64>(), 0);
        QVERIFY(orders[0]["customer_name"] == Json(""));
        QVERIFY(orders[0]["customer_phone"] == Json("+491701234567"));
        const auto rows = blockOn(shop.database.select("SELECT * FROM order_details ORDER BY id"));
        QCOMPARE(rows.size(), size_t(3));
        // Product id and discount for one unit in line order. The first line has two units and
        // still stores 1.0, a tenth of 10; 0.85 is a tenth of 8.5, and a product without a
        // discount stores 0.
        const std::vector<std::pair<const char *, double>> expected{{"1", 1.0}, {"5", 0.85}, {"6", 0.0}};
        for (size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i]["order_id"].get<qint64>(), *id);
            QCOMPARE(QString::number(rows[i]["product_id"].get<qint64>()), QString::fromLatin1(expected[i].first));
            QCOMPARE(rows[i]["discount_on_product"].get<double>(), expected[i].second);
            // The whole product is kept with the line as JSON text. Its category list is text once
            // more inside that, so a reader has to parse it a second time.
            const Json details = Json::parse(rows[i]["product_details"].get<std::string>());
            QVERIFY(details["category_ids"].is_string()); // the list as JSON text inside
        }
        QVERIFY(rows[0]["variants_price"] == Json("4.0"));

        // The success view closes by itself; the cart and fields empty, the dial code stays.
        QVERIFY(cleared.wait(2000));
        QVERIFY(shop.cart.cartList().empty());
        QCOMPARE(checkout.dialCode(), QStringLiteral("+49"));
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("DashboardScreen"));

        // Empty name and phone are stored as empty texts.
        shop.cart.saveToCartList(lineOf(burger, 1111, 1));
        QVERIFY(blockOn(checkout.placeOrderAsync(QString(), QString())));
        // Ids grow with each order, so the highest one is the order just placed. Its phone is an
        // empty text and not a lone dial code.
        const auto second = blockOn(shop.database.select("SELECT * FROM orders ORDER BY id DESC LIMIT 1"));
        QVERIFY(second[0]["customer_phone"] == Json(""));
    }

    // The success view shows the same rows as the panel, the tax among them,
    // so that its figures add up to its total too.
    void successViewShowsTheTaxRow() {
        Shop shop;
        shop.cart.saveToCartList(lineOf(product(1, 10, 10, QStringLiteral("percent"), 20), 1234, 2,
                                        {{QStringLiteral("Extras"), {{QStringLiteral("Cheese"), 1.5}}}}));
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        // The success view is handed its figures as the second argument of this signal, so they
        // can be checked without any screen. They are the figures of the order placed: 20 + 3 − 2
        // + 4 = 25.
        QSignalSpy sheets(&shop.navigator, &Navigator::bottomSheetShown);
        QVERIFY(blockOn(checkout.placeOrderAsync(QString(), QString())));
        QCOMPARE(sheets.count(), 1);
        const QVariantMap shown = sheets.at(0).at(1).toMap();
        QCOMPARE(shown.value(QStringLiteral("itemsPriceText")).toString(), QStringLiteral("£20"));
        QCOMPARE(shown.value(QStringLiteral("extrasText")).toString(), QStringLiteral("(+) £3"));
        QCOMPARE(shown.value(QStringLiteral("discountText")).toString(), QStringLiteral("(-) £2"));
        QCOMPARE(shown.value(QStringLiteral("taxText")).toString(), QStringLiteral("(+) £4"));
        QCOMPARE(shown.value(QStringLiteral("totalText")).toString(), QStringLiteral("£25"));
    }

    // A failed write has to leave the sale as it was: the cart keeps its line, no success view
    // appears and the message is marked as an error.
    void failedWriteKeepsTheCart() {
        Shop shop;
        // SQLite creates a missing file but not the folders above it, so this database cannot be
        // opened. The shop's own database stays usable and still provides the product.
        DatabaseHelper broken(shop.dir.filePath(QStringLiteral("missing/folder/app.db")));
        shop.cart.saveToCartList(shop.cart.lineForProduct(*shop.products.productById(2)));
        OrderProvider brokenOrders(broken);
        CheckoutController checkout({&shop.cart, &brokenOrders, &shop.navigator, &shop.messenger});
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        QSignalSpy failed(&checkout, &CheckoutController::orderFailed);
        QVERIFY(!blockOn(checkout.placeOrderAsync(QStringLiteral("Ann"), QStringLiteral("123"))));
        QCOMPARE(failed.count(), 1);
        // The flag must come down on failure as well, or the order could not be placed again after
        // the cause is gone.
        QVERIFY(!checkout.placing());
        QCOMPARE(shop.cart.cartList().size(), size_t(1));
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("DashboardScreen"));
        QVERIFY(shop.messenger.lastIsError());
        QVERIFY(shop.messenger.lastMessage().startsWith(QLatin1String("The order was not saved")));
    }

    // The first amount is the total itself. The others match the next higher multiples of 5, 10,
    // 20 and 50, with repeats left out: 22.40 gives 25, 30, 40 and 50, while for 50 both 10 and 20
    // lead to 60, which is listed once.
    void quickAmounts_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("8.35") << 8.35 << QList<double>{8.35, 10, 20, 50};
        QTest::newRow("22.40") << 22.40 << QList<double>{22.40, 25, 30, 40, 50};
        QTest::newRow("a round 25") << 25.0 << QList<double>{25, 30, 40, 50};
        QTest::newRow("50") << 50.0 << QList<double>{50, 55, 60, 100};
        QTest::newRow("0.99") << 0.99 << QList<double>{0.99, 5, 10, 20, 50};
    }
    void quickAmounts() {
        QFETCH(double, total);
        QFETCH(QList<double>, amounts);
        // Copied into a QList just below, the type of the expected column, so that the two can be
        // compared directly.
        const std::vector<double> got = Tender::quickAmounts(total);
        QCOMPARE(QList<double>(got.begin(), got.end()), amounts);
    }

    // Method × tendered below, equal and above the total (8.35).
    void tenderAtCheckout_data() {
        // The column "stored" says whether the order may be written. When it is false, tendered
        // and change are placeholders of 0 that the test does not look at.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("tendered");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("message");
        // An empty field counts as paid with the exact amount, so a cashier who types nothing is
        // not held up.
        QTest::newRow("cash, exact by default") << "cash" << "" << true << 8.35 << 0.0 << "";
        QTest::newRow("cash, equal") << "cash" << "8.35" << true << 8.35 << 0.0 << "";
        QTest::newRow("cash, above") << "cash" << "20" << true << 20.0 << 11.65 << "";
        // One penny short is already refused, while the equal amount in the row before last is
        // accepted. The message names both sums.
        QTest::newRow("cash, a cent short")
            << "cash" << "8.34" << false << 0.0 << 0.0
            << QStringLiteral("The cash tendered (£8.34) is less than the total (£8.35).");
        QTest::newRow("cash, not an amount") << "cash" << "1.2.3" << false << 0.0 << 0.0
                                             << "The cash tendered is not an amount.";
        // With a card there is no change to give: the typed 5 is neither stored nor treated as too
        // little, and the total is recorded as tendered.
        QTest::newRow("card ignores a typed amount") << "card" << "5" << true << 8.35 << 0.0 << "";
        QTest::newRow("other") << "other" << "" << true << 8.35 << 0.0 << "";
    }
    // Runs each case from the typed text to the stored payment. The error is read before placing
    // and again as the message after it, so the panel and the refusal give the same reason.
    void tenderAtCheckout() {
        QFETCH(QString, method);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(double, tendered);
        QFETCH(double, change);
        QFETCH(QString, message);
        Shop shop;
        TillSettings till(std::make_shared<PreferenceStore>(shop.dir.filePath(QStringLiteral("prefs.json"))));
        shop.cart.saveToCartList(lineOf(product(7, 8.35, 0, QStringLiteral("amount")), 7777, 1));
        // The controller gets a fixed clock in UTC, which lets the stored payment time be compared
        // as a full text with its offset.
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger},
                                    [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC); });
        // The till comes first and the method after it, because the till brings the default that
        // the choice then overrides.
        checkout.setTill(&till);
        checkout.setPaymentMethod(method);
        checkout.setTenderedText(typed);
        QSignalSpy sheets(&shop.navigator, &Navigator::bottomSheetShown);
        QCOMPARE(checkout.tenderError(), message);
        if (stored && method == QLatin1String("cash"))
            QCOMPARE(checkout.changeText(), PriceConverter::money(change));
        const auto id = blockOn(checkout.placeOrderAsync(QString(), QString()));
        QCOMPARE(id.has_value(), stored);
        const auto payments = blockOn(shop.database.select("SELECT * FROM order_payments"));
        QCOMPARE(blockOn(shop.database.select("SELECT id FROM orders")).size(), size_t(stored ? 1 : 0));
        // A refused tender stops before anything is written: there is no order, no payment, and
        // the line is still in the cart.
        if (!stored) {
            QVERIFY(payments.empty());
            QCOMPARE(shop.messenger.lastMessage(), message);
            QCOMPARE(shop.cart.cartList().size(), size_t(1));
            return;
        }
        QCOMPARE(payments.size(), size_t(1));
        QCOMPARE(payments[0]["order_id"].get<qint64>(), *id);
        QCOMPARE(QString::fromStdString(payments[0]["method"].get<std::string>()), method);
        QCOMPARE(payments[0]["tendered"].get<double>(), tendered);
        QCOMPARE(payments[0]["change_due"].get<double>(), change);
        // Each row of the test has a database of its own, so the first payment gets receipt number
        // 1.
        QCOMPARE(payments[0]["receipt_number"].get<qint64>(), 1);
        QCOMPARE(QString::fromStdString(payments[0]["created_at"].get<std::string>()),
                 QStringLiteral("2026-12-16T09:30:00+00:00"));
        // The success view tells how it was paid.
        QCOMPARE(sheets.count(), 1);
        const QVariantMap shown = sheets.at(0).at(1).toMap();
        QCOMPARE(shown.value(QStringLiteral("orderId")).toLongLong(), *id);
        // The change is shown for cash even when it is 0; for other methods the text stays empty.
        QCOMPARE(shown.value(QStringLiteral("changeText")).toString(),
                 method == QLatin1String("cash") ? PriceConverter::money(change) : QString());
    }

    // 20 typed against 8.35 gives 11.65 change. That amount belongs to the order at hand, so
    // emptying the cart clears it; otherwise it would count as cash for the next customer.
    void anEmptiedCartForgetsTheCashTendered() {
        Shop shop;
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger});
        shop.cart.saveToCartList(lineOf(product(7, 8.35, 0, QStringLiteral("amount")), 7777, 1));
        checkout.setTenderedText(QStringLiteral("20"));
        QCOMPARE(checkout.changeText(), PriceConverter::money(11.65));
        shop.cart.resetCartList();
        QCOMPARE(checkout.tenderedText(), QString());
    }

    // Every order starts on the till's default method; a choice at the
    // checkout opens the tender and lasts that order only, whether it ends
    // placed, held or emptied. Choosing the chosen method again keeps it.
    void everyOrderStartsOnTheDefaultMethod() {
        // Two things are followed side by side: the default method, which the till keeps, and the
        // method of the current order, which the checkout holds and drops when the order ends.
        Shop shop;
        const QString file = shop.dir.filePath(QStringLiteral("till.json"));
        TillSettings till(std::make_shared<PreferenceStore>(file));
        QCOMPARE(till.paymentMethod(), QStringLiteral("cash"));
        CheckoutController checkout({&shop.cart, &shop.orders, &shop.navigator, &shop.messenger},
                                    [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC); });
        checkout.setSuccessDelay(10ms);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        checkout.setTill(&till);
        const auto sell = [&shop] {
            shop.cart.saveToCartList(lineOf(product(7, 8.35, 0, QStringLiteral("amount")), 7777, 1));
        };
        // Puts the method and whether the tender is open into one text, so each check covers both.
        const auto state = [&checkout] {
            return checkout.paymentMethod() + (checkout.tenderOpen() ? QStringLiteral(" open") : QString());
        };

        sell();
        QCOMPARE(state(), QStringLiteral("cash"));
        checkout.chooseMethod(QStringLiteral("cash"));
        QCOMPARE(state(), QStringLiteral("cash open"));
        checkout.chooseMethod(QStringLiteral("cash")); // again: still cash, still open
        QCOMPARE(state(), QStringLiteral("cash open"));
        checkout.chooseMethod(QStringLiteral("cheque")); // not a method: ignored
        checkout.chooseMethod(QStringLiteral("card"));
        QCOMPARE(state(), QStringLiteral("card open"));
        QCOMPARE(till.paymentMethod(), QStringLiteral("cash")); // the default is not touched

        // Placed: the next order starts on cash, closed.
        QSignalSpy cleared(&checkout, &CheckoutController::fieldsCleared);
        // The choice is card, with the tender open, when this order is placed. Waiting for the
        // cleared fields matters, as the method falls back at the end of the order and not when it
        // is written.
        QVERIFY(blockOn(checkout.placeOrderAsync(QString(), QString())));
        QVERIFY(cleared.wait(5000));
        QCOMPARE(state(), QStringLiteral("cash"));

        // Emptied (a reset, a hold): the same.
        sell();
        // Chosen with a line in the cart, so emptying the cart ends an order under way and takes
        // the choice with it.
        checkout.chooseMethod(QStringLiteral("other"));
        shop.cart.resetCartList();
        QCOMPARE(state(), QStringLiteral("cash"));

        // A new default applies at once to the order not yet started, and
        // is kept for the next start of the program.
        till.setPaymentMethod(QStringLiteral("card"));
        QCOMPARE(state(), QStringLiteral("card"));
        // From here an order is under way and has a method of its own, which is why the next
        // change of the default does not reach it.
        sell();
        checkout.chooseMethod(QStringLiteral("cash"));
        till.setPaymentMethod(QStringLiteral("other")); // an order under way keeps its method
        QCOMPARE(state(), QStringLiteral("cash open"));
        // A second settings object on the same file stands for the next start of the program; it
        // reads what the first one wrote.
        TillSettings again(std::make_shared<PreferenceStore>(file));
        // Built without cart or providers: the default method depends on the till alone.
        CheckoutController next;
        next.setTill(&again);
        QCOMPARE(next.paymentMethod(), QStringLiteral("other"));
        QVERIFY(!next.isCash());
    }

    // The mode is read back by a second settings object, so a value kept only in memory would
    // fail. The inner block ends the first object before the file is read again.
    void theTillKeepsItsWindowMode() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.json"));
        {
            TillSettings till(std::make_shared<PreferenceStore>(file));
            QVERIFY(!till.fullScreen());
            QSignalSpy window(&till, &TillSettings::fullScreenChanged);
            till.setFullScreen(true);
            // The same value once more must send no signal, or the window would be asked to switch
            // to the mode it is already in.
            till.setFullScreen(true);
            QCOMPARE(window.size(), 1); // the window is told once
        }
        TillSettings again(std::make_shared<PreferenceStore>(file));
        QVERIFY(again.fullScreen());
    }

    // "Place order" pressed again while the first press is being written
    // stores one order; when the success view closes, today's orders read
    // the file again and hold the new order with its lines.
    void aSecondPressPlacesNothingAndTheSaleShowsInTodaysOrders() {
        // Uses placeOrder, which returns before the order is written, so the further presses fall
        // into the time when the first is still running.
        Shop shop;
        // The order provider and the checkout get clocks on the same day. With the real date in
        // either of them the order would not count as one of today's.
        OrderProvider orders(shop.database, [] { return QDate(2026, 12, 15); });
        shop.cart.saveToCartList(shop.cart.lineForProduct(*shop.products.productById(2)));
        shop.cart.saveToCartList(lineOf(*shop.products.productById(1), 2222, 3));
        CheckoutController checkout({&shop.cart, &orders, &shop.navigator, &shop.messenger},
                                    [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
        checkout.setSuccessDelay(20ms);
        shop.navigator.setHome(QStringLiteral("DashboardScreen"));
        QSignalSpy cleared(&checkout, &CheckoutController::fieldsCleared);
        checkout.placeOrder(QStringLiteral("Ann"), QString());
        // The flag is up as soon as the first call returns. The two presses after it depend on
        // this, as it is what marks them as repeated.
        QVERIFY(checkout.placing());
        checkout.placeOrder(QStringLiteral("Ann"), QString());
        checkout.placeOrder(QStringLiteral("Ann"), QString());
        QVERIFY(cleared.wait(5000));
        QTRY_VERIFY(!orders.isLoading());
        const auto stored = blockOn(shop.database.select("SELECT id FROM orders"));
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(blockOn(shop.database.select("SELECT id FROM order_details")).size(), size_t(2));
        // A single signal shows that the extra presses did not run a second order to its end
        // either, besides storing none.
        QCOMPARE(cleared.count(), 1);
        // The list is read again on its own after the fields are cleared, so the test waits for
        // the result and does not expect it at once.
        QTRY_COMPARE(orders.orderList().size(), size_t(1));
        QCOMPARE(orders.orderList().front().id, std::optional<qint64>(stored[0]["id"].get<qint64>()));
        QCOMPARE(orders.orderList().front().customerName, std::optional<QString>(QStringLiteral("Ann")));
        QTRY_COMPARE(orders.orderDetailsList().size(), size_t(2)); // read after the orders
        QVERIFY(shop.cart.cartList().empty());
        QCOMPARE(shop.navigator.topRoute(), QStringLiteral("DashboardScreen"));
    }
};

// Creates a core application without a GUI, enough for the event loop, timers and the instance
// handed to the image store. The class is declared in this source file, so its generated
// meta-object code has to be included below.
QTEST_GUILESS_MAIN(TstCart)
#include "tst_cart.moc"
