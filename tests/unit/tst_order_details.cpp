// What the order pages show: bill and history card texts, the order details
// page (lines, variants, customer, amounts, network or local pictures) and
// today's orders, newest first.
#include "helper/price_converter.h"
#include "order_details.h"
#include "order_lists.h"
#include "today_orders.h"

#include "data/model/cart_model.h"
#include "localization/app_localization.h"
#include "navigation/navigator.h"
#include "platform/connectivity.h"
#include "platform/online_status.h"
#include "provider/config_provider.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QImage>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

// A product with a fixed id and picture name, so expected texts and addresses can be written out.
// Without a local path it has no picture file on this machine.
ProductModel product(double price, std::optional<QString> localPath = std::nullopt) {
    ProductModel p;
    p.id = 7;
    p.name = QStringLiteral("Burger");
    p.price = price;
    p.image = QStringLiteral("burger.png");
    p.imageLocalPath = std::move(localPath);
    return p;
}

// The price belongs to the product record, so a line without a price has no product record at all.
// Discount and quantity may be absent independently of it.
OrderDetailsModel line(std::optional<double> price, std::optional<double> discount, std::optional<qint64> quantity) {
    OrderDetailsModel l;
    l.productId = 7;
    if (price)
        l.productDetails = product(*price);
    l.discountOnProduct = discount;
    l.quantity = quantity;
    return l;
}

// Flattens the nested groups into one string so a row can state the whole result: groups are split
// by ";", heading and rows by ":", rows by "," and label and price by "=". One group Size with
// Large at 1.50 reads Size:Large=(+£1.50).
QString variantsText(const QVariantList &groups) {
    QStringList out;
    for (const QVariant &group : groups) {
        const QVariantMap map = group.toMap();
        QStringList rows;
        for (const QVariant &row : map.value(QStringLiteral("rows")).toList())
            rows << row.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=') +
                        row.toMap().value(QStringLiteral("price")).toString();
        out << map.value(QStringLiteral("heading")).toString() + QLatin1Char(':') + rows.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

// Controllers get null for the connection and the configuration where a test reads only texts; the
// picture test passes real objects.
class TstOrderDetails final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. Nothing resets the zone or the language table afterwards, so
    // every test here relies on both.
    void initTestCase() {
        // A zone far from UTC, so a zoned time shown in local time would differ.
        qputenv("TZ", "Pacific/Auckland");
        // Makes the C library read TZ again; without it a zone that was already loaded could stay
        // in use.
        tzset();
        AppLocalization::setAssetFolder(QStringLiteral(":/assets/language"));
        auto localization = std::make_shared<AppLocalization>(AppLocalization::Locale{QStringLiteral("en"), QStringLiteral("US")});
        blockOn(localization->load());
        // The card and page texts are looked up in the installed table, so it has to be loaded and
        // in place before the first test asks for one.
        AppLocalization::install(localization);
    }

    void billCardDate_data() {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        // A time without a zone is taken as the counter's own clock and shown unchanged; seconds
        // and fractions are dropped, not rounded, so 14:07:59.123 shows as 02:07 PM.
        QTest::newRow("local time") << "2024-03-05T14:07:00" << "05 Mar 2024, 02:07 PM";
        QTest::newRow("local, with fraction") << "2024-03-05 14:07:59.123" << "05 Mar 2024, 02:07 PM";
        // A zoned time is the moment it names, on the counter's clock (13 hours ahead of UTC in March).
        QTest::newRow("UTC, shown in local time") << "2024-03-05T14:07:00Z"
                                                  << "06 Mar 2024, 03:07 AM";
        // 14:07 at +02:00 is 12:07 UTC, and 13 hours later it is 01:07 on the next day.
        QTest::newRow("offset, shown in local time") << "2024-03-05T14:07:00+02:00"
                                                     << "06 Mar 2024, 01:07 AM";
        // The hour after midnight is written as 12 AM, not 00.
        QTest::newRow("morning") << "2024-12-25T00:05:00" << "25 Dec 2024, 12:05 AM";
        QTest::newRow("unreadable as received") << "yesterday" << "yesterday";
    }
    void billCardDate() {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(BillCardTexts::date(createdAt), shown);
    }

    // The tax arrives as text; the card shows it as money like its other amounts.
    void billCardTax_data() {
        QTest::addColumn<QVariant>("received");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two places") << QVariant(QStringLiteral("1.50")) << "£1.50";
        QTest::newRow("whole") << QVariant(QStringLiteral("2")) << "£2";
        QTest::newRow("unrounded sum") << QVariant(QStringLiteral("2.4000000000000004")) << "£2.40";
        // An invalid QVariant stands for a tax that was not received, which is different from
        // received text that is no number: the first shows nothing, the second shows as it came.
        QTest::newRow("absent") << QVariant() << "";
        QTest::newRow("no number, as received") << QVariant(QStringLiteral("n/a")) << "n/a";
    }
    void billCardTax() {
        QFETCH(QVariant, received);
        QFETCH(QString, shown);
        QCOMPARE(BillCardTexts::tax(received.isValid() ? std::optional(received.toString()) : std::nullopt), shown);
    }

    void billCardAmountsAndAbsentDate() {
        QCOMPARE(BillCardTexts::date(std::nullopt), QString());
        // The bills page writes money as every other screen does.
        QCOMPARE(BillCardTexts::amount(12), QStringLiteral("£12"));
        // Whole amounts carry no decimals and other amounts carry two, so binary noise such as 0.1
        // + 0.2 comes out as £0.30. Large amounts get no thousands separator.
        QCOMPARE(BillCardTexts::amount(14.5), QStringLiteral("£14.50"));
        QCOMPARE(BillCardTexts::amount(0.1 + 0.2), QStringLiteral("£0.30"));
        QCOMPARE(BillCardTexts::amount(1234567), QStringLiteral("£1234567"));
    }

    void historyCardTexts_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("date");
        QTest::newRow("one line, local time") << 1 << "2024-03-05T14:07:00" << "1 item" << "Order date 05/03/24";
        // 23:30 UTC is 12:30 on 6 March on this clock, so the card must show the day after the one
        // written in the text.
        QTest::newRow("two lines, zoned, next day here") << 2 << "2024-03-05T23:30:00Z"
                                                         << "2 items"
                                                         << "Order date 06/03/24";
        // With 0 lines the order's details are never set, and the card must still count 0 items.
        QTest::newRow("no lines, unreadable date") << 0 << "soon" << "0 items" << "Order date soon";
    }
    void historyCardTexts() {
        QFETCH(int, lines);
        QFETCH(QString, createdAt);
        QFETCH(QString, items);
        QFETCH(QString, date);
        OrderModel order;
        order.orderAmount = 14.5;
        order.createdAt = createdAt;
        if (lines > 0)
            order.details = std::vector<OrderDetailsModel>(size_t(lines), line(5, 0, 1));
        // Checks the label first, so a changed translation is reported here and not as a wrong
        // date below.
        QCOMPARE(getTranslated(QStringLiteral("order_date")), QStringLiteral("Order date"));
        QCOMPARE(HistoryCardTexts::items(order), items);
        QCOMPARE(HistoryCardTexts::date(order), date);
        QCOMPARE(HistoryCardTexts::total(order), QStringLiteral("Total: £14.50"));
        // The counter's chosen sign, as on every other screen.
        PriceConverter::setCurrencySign(QStringLiteral("€"));
        // The text is taken while the other sign is set and compared only after the default is
        // back. A QCOMPARE that fails returns at once, so comparing earlier would leave € in place
        // for the tests that follow.
        const QString chosen = HistoryCardTexts::total(order);
        PriceConverter::setCurrencySign(QString::fromUtf16(PriceConverter::kDefaultCurrencySign));
        QCOMPARE(chosen, QStringLiteral("Total: €14.50"));
    }

    void linePrices_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("oldPrice");
        // The unit price is money like the old price beside it.
        QTest::newRow("no discount") << 5.0 << QVariant(0.0) << "£5" << "";
        // The discount is an amount, not a percentage: 5 − 1 gives £4, and the full £5 appears as
        // the old price. Without a discount, or with 0, there is no old price to show.
        QTest::newRow("discount 1") << 5.0 << QVariant(1.0) << "£4" << "£5";
        QTest::newRow("missing discount") << 5.0 << QVariant() << "£5" << "";
        QTest::newRow("cents") << 9.99 << QVariant(0.5) << "£9.49" << "£9.99";
        QTest::newRow("8.50") << 8.5 << QVariant() << "£8.50" << "";
    }
    void linePrices() {
        QFETCH(double, price);
        QFETCH(QVariant, discount);
        QFETCH(QString, unitPrice);
        QFETCH(QString, oldPrice);
        const auto l = line(price, discount.isValid() ? std::optional(discount.toDouble()) : std::nullopt, 1);
        QCOMPARE(OrderDetailsTexts::unitPriceText(l), unitPrice);
        QCOMPARE(OrderDetailsTexts::oldPriceText(l), oldPrice);
    }

    void itemsPriceTakesEachLineDiscountOnce() {
        // 2 × 5 − 1: the stored discount is not multiplied by the quantity.
        QCOMPARE(OrderDetailsTexts::itemsPrice({line(5, 1, 2)}), 9.0);
        // Missing quantity counts as 1, missing price and discount as 0.
        QCOMPARE(OrderDetailsTexts::itemsPrice({line(5, 1, 2), line(3, std::nullopt, std::nullopt),
                                                line(std::nullopt, 0.5, 4)}),
                 11.5);
        // An order without lines gives 0.
        QCOMPARE(OrderDetailsTexts::itemsPrice({}), 0.0);
    }

    // Without a product record the name falls back to the product id, and without an id to a fixed
    // text; the price falls back to 0, so the line can still be shown.
    void lineWithoutProductRecord() {
        auto l = line(std::nullopt, std::nullopt, 2);
        QCOMPARE(OrderDetailsTexts::productName(l), QStringLiteral("Product 7"));
        QCOMPARE(OrderDetailsTexts::unitPriceText(l), QStringLiteral("£0"));
        l.productId.reset();
        QCOMPARE(OrderDetailsTexts::productName(l), QStringLiteral("Unknown product"));
    }

    void variants_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("variantsPrice");
        QTest::addColumn<QString>("shown");
        // The three prices are stored as a real number, an integer and a text, and all must come
        // out as money.
        const QString two = QStringLiteral(
            "[{\"attribute_name\":\"Size\",\"selected_variants\":[{\"variant\":\"Large\",\"additional_price\":1.5}]},"
            "{\"attribute_name\":\"Extras\",\"selected_variants\":[{\"variant\":\"Cheese\",\"additional_price\":2},"
            "{\"variant\":\"Bacon\",\"additional_price\":\"0.75\"}]}]");
        QTest::newRow("real, integer and text prices") << two << QVariant(QStringLiteral("4.25"))
                                                       << "Size:Large=(+£1.50);Extras:Cheese=(+£2),Bacon=(+£0.75)";
        // The line's variants price decides whether the selection shows at all: the same stored
        // groups that fill the row above give nothing once that price is absent.
        QTest::newRow("no variants price: none shown") << two << QVariant() << "";
        QTest::newRow("empty selection") << "[]" << QVariant(QStringLiteral("0.0")) << "";
        // A group without a heading and a variant without name or price still make a row, with
        // empty names and a price of 0.
        QTest::newRow("missing names and price")
            << "[{\"selected_variants\":[{}]}]" << QVariant(QStringLiteral("0")) << ":=(+£0)";
    }
    void variants() {
        QFETCH(QString, stored);
        QFETCH(QVariant, variantsPrice);
        QFETCH(QString, shown);
        auto l = line(5, 0, 1);
        // The JSON type used here keeps members in the order they were stored.
        l.variants = Json::parse(stored.toStdString());
        if (variantsPrice.isValid())
            l.variantsPrice = variantsPrice.toString();
        QCOMPARE(variantsText(OrderDetailsTexts::variants(l)), shown);
        l.variants.reset(); // a selection that failed to decode
        QCOMPARE(OrderDetailsTexts::variants(l).size(), 0);
    }

    // Sets two orders on the same controller, so the second part also shows that a new order
    // replaces the lines and texts of the previous one.
    void detailsPageTexts() {
        OrderModel order;
        order.id = 42;
        order.orderAmount = 21.5;
        order.totalVariantAmount = 3;
        OrderDetailsController page(nullptr, nullptr);
        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {line(5, 1, 2), line(4, 0, 1)}}));
        QCOMPARE(page.orderIdText(), QStringLiteral("42"));
        QCOMPARE(page.dateText(), QString()); // a local order has no created_at
        QCOMPARE(page.itemCount(), 2);
        QCOMPARE(page.lines()->rowCount(), 2);
        // 2 × 5 − 1 for the first line and 1 × 4 for the second make 13.
        QCOMPARE(page.itemsPriceText(), QStringLiteral("£13"));
        // An order without a tax amount shows 0 here, not an empty text.
        QCOMPARE(page.taxText(), QStringLiteral("(+) £0"));
        QCOMPARE(page.extrasText(), QStringLiteral("(+) £3"));
        // The total is the stored order amount and is not computed from the rows above it, which
        // would give 13 + 0 + 3 = 16.
        QCOMPARE(page.totalText(), QStringLiteral("£21.50"));

        order.totalTaxAmount = QStringLiteral("1.5");
        order.createdAt = QStringLiteral("2024-03-05T14:07:00");
        // Passed without lines, so the items price must fall to £0 although the order's own total
        // is unchanged.
        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {}}));
        QCOMPARE(page.taxText(), QStringLiteral("(+) £1.50"));
        QVERIFY(!page.dateText().isEmpty());
        QCOMPARE(page.itemsPriceText(), QStringLiteral("£0"));
    }

    void voidState_data() {
        QTest::addColumn<bool>("localSale");
        QTest::addColumn<qint64>("synced");
        QTest::addColumn<QString>("paymentVoid");  // the reason of the sale's void; empty: none
        QTest::addColumn<QString>("historyVoid"); // the back office's "voided_at"; empty: none
        QTest::addColumn<bool>("canVoid");
        QTest::addColumn<QString>("voidText");
        // An empty text in the void columns means that the test leaves the matching field unset.
        const QString none;
        QTest::newRow("a sale not uploaded") << true << qint64(0) << none << none << true << none;
        QTest::newRow("a sale uploaded") << true << qint64(1) << none << none << true << none;
        // The reason is kept with the payment and appended to the text; a void that is known only
        // from the back office has no reason and reads just "Voided".
        QTest::newRow("a voided sale") << true << qint64(1) << QStringLiteral("wrong table") << none << false
                                       << QStringLiteral("Voided: wrong table");
        QTest::newRow("a history order") << false << qint64(0) << none << none << false << none;
        QTest::newRow("a history order voided at the back office")
            << false << qint64(0) << none << QStringLiteral("2026-12-16T15:00:00+00:00") << false
            << QStringLiteral("Voided");
    }
    // A sale of this counter can be voided before and after its upload (its
    // day and a closed day are the file's to say); a history order never
    // here, and one the back office marks voided shows so.
    void voidState() {
        QFETCH(bool, localSale);
        QFETCH(qint64, synced);
        QFETCH(QString, paymentVoid);
        QFETCH(QString, historyVoid);
        QFETCH(bool, canVoid);
        QFETCH(QString, voidText);
        OrderModel order;
        order.id = 7;
        order.isSynced = synced;
        // Two sources can mark an order as voided: this field on the order itself, and the payment
        // filled in below for a sale of this counter.
        if (!historyVoid.isEmpty())
            order.voidedAt = historyVoid;
        std::optional<OrderPayment> payment;
        if (!paymentVoid.isEmpty()) {
            payment = OrderPayment{};
            payment->orderId = 7;
            payment->voidedAt = QStringLiteral("2026-12-16T15:00:00+00:00");
            payment->voidReason = paymentVoid;
        }
        OrderDetailsController page(nullptr, nullptr);
        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {}, localSale, payment}));
        QCOMPARE(page.canVoid(), canVoid);
        // In these rows an order counts as voided exactly when it has a void text, so the flag
        // needs no column of its own.
        QCOMPARE(page.voided(), !voidText.isEmpty());
        QCOMPARE(page.voidText(), voidText);
    }

    // A sale's notes: the order's own for the page, each line's under it.
    void notesShown() {
        OrderModel order;
        order.id = 42;
        OrderDetailsModel first = line(5, 0, 1);
        // The lines need distinct ids because the notes are matched to lines by id, not by
        // position.
        first.id = 501;
        OrderDetailsModel second = line(4, 0, 1);
        second.id = 502;
        OrderDetailsController page(nullptr, nullptr);
        QAbstractItemModel &lines = *page.lines();
        // Watches the model during the whole test and fails it if the model breaks the rules for
        // rows, indexes or change signals.
        QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto noteOf = [&lines](int row) { return lines.index(row, 0).data(OrderLinesModel::NoteRole).toString(); };

        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {first, second}, true}));
        QCOMPARE(page.orderNote(), QString());
        QCOMPARE(noteOf(0), QString());

        // The same lines with notes: the rows stay and say what changed.
        QSignalSpy rowsChanged(&lines, &QAbstractItemModel::dataChanged);
        // The spy above is connected before the second setOrder(), so it records only the update
        // that brings the notes.
        OrderNotes notes;
        notes.orderNote = QStringLiteral("Birthday");
        notes.lineNotes = {{502, QStringLiteral("no onions")}};
        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {first, second}, true, std::nullopt, notes}));
        QCOMPARE(page.orderNote(), QStringLiteral("Birthday"));
        QCOMPARE(noteOf(0), QString());
        QCOMPARE(noteOf(1), QStringLiteral("no onions"));
        // Views read a row again only when this signal arrives; without it the new note would be
        // stored but not appear on the page.
        QVERIFY(!rowsChanged.isEmpty());
        // Page delegates reach a role by its name, so renaming it would leave them without the
        // note.
        QVERIFY(lines.roleNames().values().contains("note"));
    }

    // Today's orders open a sale with the notes stored with it.
    void aSaleOpensWithItsNotes() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        // The provider takes its idea of today from this function, so the fixed order date below
        // counts as today whenever the test runs.
        OrderProvider orders(database, [] { return QDate(2025, 3, 2); });
        Navigator navigator;
        OrderModel order;
        order.orderAmount = 10;
        order.orderDate = QStringLiteral("2025-03-02 09:00:00");
        std::vector<CartModel> cart(2);
        for (CartModel &l : cart) {
            l.productId = QStringLiteral("7");
            l.product = product(5);
        }
        // Only the second line has a note, so a mix-up of the lines would show in the last two
        // checks.
        cart[1].note = QStringLiteral("no onions");
        // Stored in the database and read back through the provider, so the notes must survive the
        // whole way and not just a copy in memory.
        blockOn(database.insertOrder(order, cart, QStringLiteral("Birthday")));
        TodayOrdersModel model(&orders, &navigator);
        blockOn(orders.getTodayOrders());
        QCOMPARE(model.rowCount(), 1);
        QSignalSpy pushed(&navigator, &Navigator::pushed);
        model.open(0);
        QCOMPARE(pushed.size(), 1);
        OrderDetailsController details(nullptr, nullptr);
        // The signal carries the route name first and a map of arguments second. The value under
        // "order" is what the details page accepts, so it is handed over here just as it was
        // pushed.
        details.setOrder(pushed.at(0).at(1).toMap().value(QStringLiteral("order")));
        QCOMPARE(details.orderNote(), QStringLiteral("Birthday"));
        const QAbstractItemModel &lines = *details.lines();
        QCOMPARE(lines.index(0, 0).data(OrderLinesModel::NoteRole).toString(), QString());
        QCOMPARE(lines.index(1, 0).data(OrderLinesModel::NoteRole).toString(), QStringLiteral("no onions"));
    }

    void customerSection_data() {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("phone");
        QTest::addColumn<bool>("section");
        QTest::addColumn<bool>("nameRow");
        QTest::addColumn<bool>("phoneRow");
        const QVariant absent;
        const QVariant empty(QString{});
        // The section appears when at least one of the two texts is not empty. The row flags ask
        // only whether a value is there, so an empty name still counts as a name: both flags are
        // true while the section stays hidden.
        QTest::newRow("empty name and phone") << empty << empty << false << true << true;
        QTest::newRow("both absent") << absent << absent << false << false << false;
        QTest::newRow("empty name, a phone") << empty << QVariant(QStringLiteral("+44 7700")) << true << true << true;
        QTest::newRow("a name, no phone") << QVariant(QStringLiteral("Ann")) << absent << true << true << false;
    }
    void customerSection() {
        QFETCH(QVariant, name);
        QFETCH(QVariant, phone);
        QFETCH(bool, section);
        QFETCH(bool, nameRow);
        QFETCH(bool, phoneRow);
        OrderModel order;
        // An invalid QVariant leaves the field absent, while a valid one with empty text sets it
        // to an empty string; the rows tell these two cases apart.
        if (name.isValid())
            order.customerName = name.toString();
        if (phone.isValid())
            order.customerPhone = phone.toString();
        OrderDetailsController page(nullptr, nullptr);
        page.setOrder(QVariant::fromValue(OrderDetailsInput{order, {}}));
        QCOMPARE(page.showCustomer(), section);
        QCOMPARE(page.hasCustomerName(), nameRow);
        QCOMPARE(page.hasCustomerPhone(), phoneRow);
    }

    void picturesFollowTheConnection() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        ConfigModel configModel;
        // Network addresses are built from this base, a slash and the product's picture name.
        configModel.baseUrls = BaseUrls{QStringLiteral("https://shop.test/product"), std::nullopt, std::nullopt};
        blockOn(database.insertConfig(configModel));
        ConfigProvider config(nullptr, database);
        // The configuration comes from the local database, so no network is needed and the base
        // address is known before the page is created.
        blockOn(config.getConfigFromDatabase());

        const QString local = dir.filePath(QStringLiteral("burger.png"));
        // A real picture file has to be on disk for the local path to point to.
        QImage(4, 4, QImage::Format_RGB32).save(local);
        OrderDetailsModel withFile = line(5, 0, 1);
        withFile.productDetails->imageLocalPath = local;
        // The same product without a local file, for the case where going offline leaves nothing
        // to show.
        OrderDetailsModel withoutFile = line(5, 0, 1);

        FakeConnectivity connectivity({ConnectionKind::Ethernet});
        OnlineStatus status(connectivity);
        OrderDetailsController page(&status, &config);
        page.setOrder(QVariant::fromValue(OrderDetailsInput{OrderModel{}, {withFile, withoutFile}}));
        QCOMPARE(page.online(), false);
        QAbstractItemModel &lines = *page.lines();
        QAbstractItemModelTester linesTester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto picture = [&lines](int row) { return lines.index(row, 0).data(OrderLinesModel::PictureRole).toUrl(); };
        QCOMPARE(picture(0), QUrl::fromLocalFile(local)); // offline until the first check answers

        page.start();
        // The first check answers later through the event loop, so this waits instead of testing
        // at once. A cable connection alone does not make the page online before that answer.
        QTRY_VERIFY(page.online());
        QCOMPARE(picture(0), QUrl(QStringLiteral("https://shop.test/product/burger.png")));
        // The local file stays available beside the network address while online.
        QCOMPARE(lines.index(0, 0).data(OrderLinesModel::LocalPictureRole).toUrl(), QUrl::fromLocalFile(local));

        // The connection goes away: local files as soon as it is reported.
        QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
        // A connection of this kind does not count as online, and the switch must be visible right
        // after the call, without waiting.
        connectivity.setKinds({ConnectionKind::Other});
        QVERIFY(!page.online());
        // Rows must announce the change too, or pictures already on the page would keep their
        // network address.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(picture(0), QUrl::fromLocalFile(local));
        QCOMPARE(picture(1), QUrl()); // offline without a local file: the placeholder

        connectivity.setKinds({ConnectionKind::Wifi});
        // Coming back online needs no new start() and no waiting in this setup.
        QVERIFY(page.online());
        QCOMPARE(picture(1), QUrl(QStringLiteral("https://shop.test/product/burger.png")));
    }

    void todayOrdersNewestFirst() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        const QDate today(2025, 3, 2);
        OrderProvider orders(database, [today] { return today; });
        Navigator navigator;

        const QString local = dir.filePath(QStringLiteral("tea.png"));
        QImage(4, 4, QImage::Format_RGB32).save(local);
        // Stores an order and returns its id. Each line gets quantity 1, 2, 3 and so on, which
        // later shows that the lines came back complete and in order. The amount is 10 for each
        // line.
        const auto place = [&](const QString &date, int lines, std::optional<QString> picture,
                               std::optional<OrderPayment> payment = std::nullopt, QString customer = {}) {
            OrderModel order;
            order.orderAmount = 10 * lines;
            order.orderDate = date;
            order.customerName = customer;
            // Sets the phone to an empty text instead of leaving it absent, as the customer name
            // is when none is given.
            order.customerPhone = QString();
            std::vector<CartModel> cart;
            for (int i = 0; i < lines; ++i) {
                CartModel l;
                l.productId = QStringLiteral("7");
                l.quantity = i + 1;
                l.product = product(5, picture);
                cart.push_back(l);
            }
            // The payment decides which overload is called; an order stored without one has no
            // receipt number.
            return payment ? blockOn(database.insertOrder(order, cart, *payment)) : blockOn(database.insertOrder(order, cart));
        };
        // The spaces around the name are deliberate input: the card must show it trimmed.
        const qint64 first = place(QStringLiteral("2025-03-02 09:00:00"), 1, local, std::nullopt, QStringLiteral(" Maya "));
        place(QStringLiteral("2025-03-01 23:59:59"), 2, local); // yesterday
        OrderPayment cash;
        cash.method = QStringLiteral("cash");
        cash.tendered = 30;
        cash.changeDue = 0;
        cash.createdAt = QStringLiteral("2025-03-02T12:30:00+00:00");
        const qint64 third = place(QStringLiteral("2025-03-02 12:30:00"), 3, std::nullopt, cash);

        TodayOrdersModel model(&orders);
        // Created before the first read, so the tester also checks the signals sent while the rows
        // are filled.
        QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TodayOrdersController page(&orders);
        QCOMPARE(model.rowCount(), 0);
        page.start();
        // The read finishes through the event loop, so the rows are checked only after loading has
        // ended.
        QTRY_VERIFY(!page.loading());
        QCOMPARE(model.rowCount(), 2);

        const auto role = [&model](int row, int role) { return model.index(row).data(role); };
        // The 12:30 order comes before the 09:00 one, and the order of the day before is left out
        // although it was stored between them.
        QCOMPARE(role(0, TodayOrdersModel::OrderIdRole).toLongLong(), third);
        QCOMPARE(role(1, TodayOrdersModel::OrderIdRole).toLongLong(), first);
        QCOMPARE(role(0, TodayOrdersModel::ItemsTextRole).toString(), QStringLiteral("3 items"));
        QCOMPARE(role(1, TodayOrdersModel::ItemsTextRole).toString(), QStringLiteral("1 item"));
        QCOMPARE(role(0, TodayOrdersModel::TotalTextRole).toString(), QStringLiteral("Total: £30"));
        QCOMPARE(role(0, TodayOrdersModel::PictureRole).toUrl(), QUrl()); // no local picture: no picture
        QCOMPARE(role(1, TodayOrdersModel::PictureRole).toUrl(), QUrl::fromLocalFile(local));
        // What a customer quotes at the counter: the receipt number, the time, the name.
        QCOMPARE(role(0, TodayOrdersModel::ReceiptNumberRole).toString(), QStringLiteral("000001"));
        QCOMPARE(role(1, TodayOrdersModel::ReceiptNumberRole).toString(), QString()); // no payment row
        // The time is the clock part of the order's own date; the second row has one too, although
        // it has no payment.
        QCOMPARE(role(0, TodayOrdersModel::TimeTextRole).toString(), QStringLiteral("12:30"));
        QCOMPARE(role(1, TodayOrdersModel::TimeTextRole).toString(), QStringLiteral("09:00"));
        QCOMPARE(role(0, TodayOrdersModel::CustomerTextRole).toString(), QString());
        QCOMPARE(role(1, TodayOrdersModel::CustomerTextRole).toString(), QStringLiteral("Maya"));

        // The newest order's own lines, in list order, go to its details page.
        const auto opened = model.orderAt(0);
        QVERIFY(opened.has_value());
        QCOMPARE(opened->second.size(), size_t(3));
        // Quantities 1, 2 and 3 together with the order id prove that no line is lost, moved or
        // taken from another order.
        for (size_t i = 0; i < opened->second.size(); ++i) {
            QCOMPARE(opened->second[i].orderId, std::optional<qint64>(third));
            QCOMPARE(opened->second[i].quantity, std::optional<qint64>(qint64(i) + 1));
        }
        QSignalSpy pushed(&navigator, &Navigator::pushed);
        // Only the order and its lines are passed; the remaining fields keep their defaults.
        OrderDetailsInput::open(&navigator, {opened->first, opened->second});
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("OrderDetailsScreen"));
        OrderDetailsController details(nullptr, nullptr);
        details.setOrder(pushed.at(0).at(1).toMap().value(QStringLiteral("order")));
        QCOMPARE(details.orderIdText(), QString::number(third));
        QCOMPARE(details.itemCount(), 3);
        QCOMPARE(details.dateText(), QString());
        QVERIFY(!details.showCustomer()); // placed with an empty name and phone
        // 1×5 + 2×5 + 3×5, no discounts.
        QCOMPARE(details.itemsPriceText(), QStringLiteral("£30"));
    }

    // Orders of other days (yesterday, tomorrow, the same day a year before)
    // are in the file, none of today: the page is empty after its read, and
    // an order placed today shows at the next read.
    void noOrdersToday() {
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        OrderProvider orders(database, [] { return QDate(2025, 3, 2); });
        // Stores an order with one line for the given moment and returns its id.
        const auto place = [&](const QString &date) {
            OrderModel order;
            order.orderAmount = 10;
            order.orderDate = date;
            CartModel line;
            line.productId = QStringLiteral("7");
            line.quantity = 1;
            line.product = product(5, std::nullopt);
            return blockOn(database.insertOrder(order, {line}));
        };
        // The first two dates lie just outside the day, one second before it starts and at the
        // moment the next one starts. The last has the same day and month, so the year must be
        // compared as well.
        for (const char *date : {"2025-03-01 23:59:59", "2025-03-03 00:00:00", "2024-03-02 12:00:00"})
            place(QString::fromLatin1(date));
        TodayOrdersModel model(&orders);
        QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TodayOrdersController page(&orders);
        page.start();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(model.rowCount(), 0);
        // Asking for a row that does not exist gives no value, so a caller has to check before
        // using the result.
        QVERIFY(!model.orderAt(0).has_value());

        // Midnight is the first moment that belongs to today and must be included.
        const qint64 today = place(QStringLiteral("2025-03-02 00:00:00"));
        page.start();
        QTRY_COMPARE(model.rowCount(), 1);
        // Lets this read end before the next start(), so the changes counted below come from the
        // later read alone.
        QTRY_VERIFY(!page.loading());
        QCOMPARE(model.orderAt(0)->first.id, std::optional<qint64>(today));
        QCOMPARE(model.index(0).data(TodayOrdersModel::ItemsTextRole).toString(), QStringLiteral("1 item"));

        // Only the lines change (the orders read the same): the card is
        // refreshed all the same, so it never keeps a stale item count.
        blockOn(database.execute("INSERT INTO order_details (order_id, product_id, quantity) VALUES (?, 7, 1)", {today}));
        // Both spies are created after the earlier reads, so they see only the refresh. A reset
        // would also update the card, but it would rebuild the list, and the zero count below
        // rules that out.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        page.start();
        QTRY_COMPARE(changed.count(), 1);
        // The signal names the one row whose line count changed.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(reset.count(), 0);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(model.index(0).data(TodayOrdersModel::ItemsTextRole).toString(), QStringLiteral("2 items"));
        // The lines handed to the details page must be refreshed along with the text on the card.
        QCOMPARE(model.orderAt(0)->second.size(), size_t(2));
    }
};

// Runs with a core application and an event loop but no display; the models, controllers and
// QImage used here need no window.
QTEST_GUILESS_MAIN(TstOrderDetails)
#include "tst_order_details.moc"
