// Order, bill, page and reservation records: reading rules, rejections and written forms.

#include "data/model/order_model.h"
#include "data/model/reservation_model.h"
#include "record_test_support.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace brimvale;
using namespace brimvale::testing;

using AmountReader = std::function<std::optional<double>(const Json &)>;
// Makes the function type usable as a test table cell, since QTest::addColumn and QFETCH go
// through Qt's meta-type system. The macro must stand outside any namespace and before the first
// use of the type in amounts_data.
Q_DECLARE_METATYPE(AmountReader)

namespace {

// An order line with both of its optional parts set, the product and the variants. The key lists,
// written texts and round trips below depend on these values, so a change here can alter what
// those rows expect.
OrderDetailsModel sampleLine() {
    OrderDetailsModel line;
    line.id = 4;
    line.productId = 12;
    line.orderId = 9;
    line.productDetails = sampleProduct();
    line.discountOnProduct = 0.85;
    line.quantity = 2;
    line.taxAmount = 2.0;
    // Held in memory as a JSON array. toJson turns it into a JSON string, which the "order line
    // variants as text" row pins down.
    line.variants = selectionToJson(sampleSelection());
    line.variantsPrice = QStringLiteral("3.0");
    return line;
}

// An order whose count of lines and creation time stay unset, yet both keys appear in the written
// form that writtenKeys expects.
OrderModel sampleOrder() {
    OrderModel order;
    order.id = 9;
    order.orderAmount = 25;
    order.totalTaxAmount = QStringLiteral("4.0");
    order.customerName = QStringLiteral("Ann");
    order.customerPhone = QStringLiteral("+441234");
    order.totalVariantAmount = 3;
    order.orderDate = QStringLiteral("2025-03-05 19:00:00");
    order.isSynced = 1;
    // One full line and one default line, so a round trip of the order covers nested records both
    // with and without the optional product and variants.
    order.details = std::vector{sampleLine(), OrderDetailsModel{}};
    return order;
}

BillModel sampleBill() {
    BillModel bill;
    bill.orderId = 9;
    bill.orderAmount = 14.5;
    bill.totalTaxAmount = QStringLiteral("1.50");
    bill.customerName = QStringLiteral("Ann");
    bill.totalVariantAmount = 2.0;
    bill.detailsCount = 3;
    bill.createdAt = QStringLiteral("2025-03-05T19:00:00.000000Z");
    return bill;
}

// Only the guest's name, phone, time and party size are set. The rest keep their defaults, which
// the "reservation" row of writtenText expects as a null id, empty requests, a null status and
// pos_user true.
ReservationModel sampleReservation() {
    ReservationModel r;
    r.customerName = QStringLiteral("Ann");
    r.customerContactPhone = QStringLiteral("+441234");
    // Local time, so the written form has no zone suffix: 2025-03-05T19:00:00.000.
    r.reservationTime = QDateTime(QDate(2025, 3, 5), QTime(19, 0), Qt::LocalTime);
    r.guestCount = 3;
    return r;
}

/// A reservation object with the three required texts; `rest` adds members and closes it.
QByteArray reservationJson(const char *time, const QByteArray &rest) {
    // The time is spliced in as it is, between the quotes that js supplies, so it must not contain
    // a quote itself. `rest` must already be JSON: callers pass it through js and start it with a
    // comma when it adds members, while a bare "}" needs neither.
    return js("{'customer_name':'A','customer_contact_phone':'1','reservation_time':'") + time + js("'") +
           rest;
}

} // namespace

// Qt Test runs each test slot once per row added by the slot of the same name with the suffix
// _data. The two are tied only by names: a column's text and type must match the variable in
// QFETCH, and the cells of a row follow the order of the addColumn calls.
class TstOrderRecords final : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The orderLine rows marked as logged wait for a debug
    // message, and a category with debug output switched off would never emit it.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=true")); }

    // NaN in "value" stands for "read as absent".
    void amounts_data() {
        QTest::addColumn<AmountReader>("read");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("value");
        // Wrapped in an optional so that amounts that always have a value fit the same reader type
        // as the variant totals, which may be absent.
        const AmountReader orderAmount = [](const Json &j) {
            return std::optional(OrderModel::fromJson(j).orderAmount);
        };
        const AmountReader orderVariants = [](const Json &j) {
            return OrderModel::fromJson(j).totalVariantAmount;
        };
        const AmountReader synced = [](const Json &j) {
            return std::optional(double(OrderModel::fromJson(j).isSynced));
        };
        const AmountReader billAmount = [](const Json &j) {
            return std::optional(BillModel::fromJson(j).orderAmount);
        };
        const AmountReader billVariants = [](const Json &j) {
            return BillModel::fromJson(j).totalVariantAmount;
        };
        QTest::newRow("order amount text") << orderAmount << js("{'order_amount':'12.50'}") << 12.5;
        QTest::newRow("order amount integer") << orderAmount << js("{'order_amount':25}") << 25.0;
        // An order takes its variant total from text, '3' giving 3.0. A bill does not: the "bill
        // variants as text" row in rejects_data expects an error for the same shape.
        QTest::newRow("order variants text")
            << orderVariants << js("{'order_amount':1,'total_variant_amount':'3'}") << 3.0;
        QTest::newRow("order variants null")
            << orderVariants << js("{'order_amount':1,'total_variant_amount':null}") << qQNaN();
        // A missing flag and a null one both read as 0. Text is not converted, as the "order
        // synced as text" row in rejects_data shows.
        QTest::newRow("synced absent") << synced << js("{'order_amount':1}") << 0.0;
        QTest::newRow("synced null") << synced << js("{'order_amount':1,'is_synced':null}") << 0.0;
        QTest::newRow("synced") << synced << js("{'order_amount':1,'is_synced':1}") << 1.0;
        QTest::newRow("bill amount text") << billAmount << js("{'order_amount':'14.5'}") << 14.5;
        QTest::newRow("bill variants null")
            << billVariants << js("{'order_amount':1,'total_variant_amount':null}") << qQNaN();
        QTest::newRow("bill variants integer")
            << billVariants << js("{'order_amount':1,'total_variant_amount':2}") << 2.0;
    }
    void amounts() {
        QFETCH(AmountReader, read);
        QFETCH(QByteArray, json);
        QFETCH(double, value);
        const std::optional<double> amount = read(parse(json));
        // Presence is compared first. For a NaN row the optional must be empty, and the value
        // check below is then skipped because there is nothing to dereference.
        QCOMPARE(amount.has_value(), !qIsNaN(value));
        if (amount)
            QCOMPARE(*amount, value);
    }

    // Each row names the record and key that the error must report, so a failure for the wrong
    // reason does not pass. Inputs are otherwise valid where a required key could fail first, for
    // example order_amount is 1 when is_synced is under test.
    void rejects_data() {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        const auto row = [](const char *name, const Reader &read, const QByteArray &json, const char *record,
                            const char *key) {
            QTest::newRow(name) << read << json << QString::fromLatin1(record) << QString::fromLatin1(key);
        };
        const Reader order = readerOf<OrderModel>();
        const Reader line = readerOf<OrderDetailsModel>();
        const Reader bill = readerOf<BillModel>();
        const Reader reservation = readerOf<ReservationModel>();
        row("order amount missing", order, js("{}"), "OrderModel", "order_amount");
        row("order amount not numeric", order, js("{'order_amount':'abc'}"), "OrderModel", "order_amount");
        row("order synced as text", order, js("{'order_amount':1,'is_synced':'1'}"), "OrderModel",
            "is_synced");
        row("order details not array", order, js("{'order_amount':1,'details':{}}"), "OrderModel", "details");
        // Read through OrderModel, but the error must name the nested record that failed, not the
        // order around it. The product row and the page bill row below follow the same rule.
        row("order line in details", order, js("{'order_amount':1,'details':[{'quantity':'2'}]}"),
            "OrderDetailsModel", "quantity");
        row("line tax as text", line, js("{'tax_amount':'2'}"), "OrderDetailsModel", "tax_amount");
        // A real array with the wrong kind of entries is an error. The same array sent as text,
        // '[1]', is only logged and read as absent in orderLine_data.
        row("line variants of numbers", line, js("{'variants':[1]}"), "OrderDetailsModel", "variants");
        // Undecodable product text is rejected, unlike undecodable variants text, which leaves the
        // line readable without variants.
        row("line product text not JSON", line, js("{'product_details':'{'}"), "OrderDetailsModel",
            "product_details");
        // The text is well-formed JSON, but a double ends near 1.8e308, so the number cannot be
        // held. The error names product_details, the key that carried the text, not the price
        // inside it.
        row("line product text with a number beyond a double", line,
            js("{'product_details':'{\\'price\\':77e27707}'}"), "OrderDetailsModel", "product_details");
        row("line product of wrong type", line, js("{'product_details':{'price':'1'}}"), "ProductModel",
            "price");
        row("bill amount missing", bill, js("{}"), "BillModel", "order_amount");
        row("bill variants as text", bill, js("{'order_amount':1,'total_variant_amount':'2'}"), "BillModel",
            "total_variant_amount");
        // The offset must arrive as text, whereas the limit also accepts numbers, as textValues
        // shows.
        row("page offset as number", readerOf<BillBody>(), js("{'offset':1}"), "BillBody", "offset");
        row("page bill without amount", readerOf<BillBody>(), js("{'bills':[{}]}"), "BillModel",
            "order_amount");
        row("page orders not array", readerOf<OrderBody>(), js("{'orders':{}}"), "OrderBody", "orders");
        row("reservation without guests", reservation, reservationJson("2025-03-05T19:00", "}"),
            "ReservationModel", "guest_count");
        row("reservation guests as text", reservation,
            reservationJson("2025-03-05T19:00", js(",'guest_count':'3'}")), "ReservationModel",
            "guest_count");
        // Written out in full because reservationJson always supplies a valid name and phone. The
        // other members stay valid, so only the null name can cause the error.
        row("reservation name null", reservation,
            js("{'customer_name':null,'customer_contact_phone':'1',"
               "'reservation_time':'2025-03-05','guest_count':3}"),
            "ReservationModel", "customer_name");
        row("reservation without phone", reservation,
            js("{'customer_name':'A','reservation_time':'2025-03-05','guest_count':3}"), "ReservationModel",
            "customer_contact_phone");
        row("reservation time unreadable", reservation, reservationJson("soon", js(",'guest_count':3}")),
            "ReservationModel", "reservation_time");
        // Text is refused here, while null is accepted and read as the default true in
        // reservationFields_data.
        row("reservation pos user as text", reservation,
            reservationJson("2025-03-05T19:00", js(",'guest_count':3,'pos_user':'y'}")), "ReservationModel",
            "pos_user");
    }
    void rejects() {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        QFETCH(QString, record);
        QFETCH(QString, key);
        expectRecordError(read, json, record, key);
    }

    void orderLine_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasProduct");
        QTest::addColumn<QString>("variants"); // JSON text, or empty for none
        QTest::addColumn<bool>("logged");
        // Dumped twice on purpose: the inner dump gives the product's JSON text, and the outer one
        // turns that text into a quoted, escaped JSON string. {"id":12} would become
        // "{\"id\":12}". It is appended after js has run, so its quotes are left alone.
        const QByteArray productText =
            QByteArray::fromStdString(Json(sampleProduct().toJson().dump()).dump());
        const QString oneEntry = QString::fromUtf8(js("[{'attribute_name':'S'}]"));
        // Here category_ids is an array, while the product text in the next row carries it as the
        // string '[3,7]', the form toJson writes. Both must read as 3 and 7.
        QTest::newRow("product as object")
            << js("{'product_details':{'id':12,'category_ids':[3,7]}}") << true << QString() << false;
        QTest::newRow("product as text")
            << js("{'product_details':") + productText + "}" << true << QString() << false;
        // A value that is neither object nor text counts as no product and raises no error.
        QTest::newRow("product as number") << js("{'product_details':5}") << false << QString() << false;
        QTest::newRow("variants array")
            << js("{'variants':[{'attribute_name':'S'}]}") << false << oneEntry << false;
        QTest::newRow("variants text")
            << js("{'variants':'[{\\'attribute_name\\':\\'S\\'}]'}") << false << oneEntry << false;
        // Text that cannot be decoded gives a line without variants plus one debug message. The
        // next two rows expect the same for an array of numbers and for a number too large for a
        // double.
        QTest::newRow("variants text undecodable")
            << js("{'variants':'[{oops'}") << false << QString() << true;
        QTest::newRow("variants text of numbers") << js("{'variants':'[1]'}") << false << QString() << true;
        QTest::newRow("variants text with a number beyond a double")
            << js("{'variants':'[{\\'n\\':1e999}]'}") << false << QString() << true;
        // Valid JSON that is not an array is also read as no variants, but no message is expected.
        // The same holds for a real object in the next row.
        QTest::newRow("variants text not array") << js("{'variants':'{}'}") << false << QString() << false;
        QTest::newRow("variants object") << js("{'variants':{}}") << false << QString() << false;
    }
    void orderLine() {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasProduct);
        QFETCH(QString, variants);
        QFETCH(bool, logged);
        // Must be set up before fromJson, which emits the message. Qt Test fails the row if the
        // message never arrives, and the pattern also demands some detail after the prefix.
        if (logged)
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^Error decoding variants: .+")));
        const auto line = OrderDetailsModel::fromJson(parse(json));
        // QCOMPARE leaves the function on a mismatch, so the dereference below is reached only
        // when the product is really there.
        QCOMPARE(line.productDetails.has_value(), hasProduct);
        if (hasProduct)
            QCOMPARE(line.productDetails->categoryIds, (std::vector<qint64>{3, 7}));
        QCOMPARE(line.variants ? dumped(*line.variants) : QString(), variants);
    }

    // Values kept as text whatever JSON type they arrive in.
    void textValues_data() {
        // One object feeds three readers: the order line takes variants_price and both pages take
        // limit. Each reader has to tolerate the key it does not use.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("variantsPrice");
        QTest::addColumn<QString>("limit");
        QTest::newRow("integers") << js("{'variants_price':3,'limit':50}") << QStringLiteral("3")
                                  << QStringLiteral("50");
        // The decimal part survives the change to text: 3.0 becomes "3.0", where the integer 3
        // becomes "3".
        QTest::newRow("reals") << js("{'variants_price':3.0,'limit':50.0}") << QStringLiteral("3.0")
                               << QStringLiteral("50.0");
        QTest::newRow("texts") << js("{'variants_price':'4.5','limit':'50'}") << QStringLiteral("4.5")
                               << QStringLiteral("50");
        QTest::newRow("nulls") << js("{'variants_price':null,'limit':null}") << QString() << QString();
    }
    void textValues() {
        QFETCH(QByteArray, json);
        QFETCH(QString, variantsPrice);
        QFETCH(QString, limit);
        const Json in = parse(json);
        // value_or maps an absent value to empty text, which is what the "nulls" row expects for
        // all three records.
        QCOMPARE(OrderDetailsModel::fromJson(in).variantsPrice.value_or(QString()), variantsPrice);
        QCOMPARE(OrderBody::fromJson(in).limit.value_or(QString()), limit);
        QCOMPARE(BillBody::fromJson(in).limit.value_or(QString()), limit);
    }

    void reservationFields_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<bool>("posUser");
        const QDateTime local(QDate(2025, 3, 5), QTime(19, 0), Qt::LocalTime);
        // A time without a zone is read as local time. With their keys left out, the requests are
        // empty and pos_user is true, and the next row expects the same for explicit nulls.
        QTest::newRow("local, defaults")
            << reservationJson("2025-03-05T19:00:00.000", js(",'guest_count':3}")) << local << QString()
            << true;
        QTest::newRow("nulls as defaults")
            << reservationJson("2025-03-05T19:00:00.000",
                               js(",'guest_count':3,'special_requests':null,'pos_user':null}"))
            << local << QString() << true;
        QTest::newRow("utc") << reservationJson(
                                    "2024-06-30T23:30:00Z",
                                    js(",'guest_count':3,'special_requests':'Window','pos_user':false}"))
                             << QDateTime(QDate(2024, 6, 30), QTime(23, 30), Qt::UTC)
                             << QStringLiteral("Window") << false;
        // The offset is applied and then dropped: 23:30 at +02:00 becomes 21:30 UTC.
        QTest::newRow("offset becomes utc")
            << reservationJson("2024-06-30T23:30:00+02:00", js(",'guest_count':3}"))
            << QDateTime(QDate(2024, 6, 30), QTime(21, 30), Qt::UTC) << QString() << true;
    }
    void reservationFields() {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, time);
        QFETCH(QString, requests);
        QFETCH(bool, posUser);
        const auto reservation = ReservationModel::fromJson(parse(json));
        // Time spec, date and clock time are compared one by one because QDateTime equality
        // compares instants. 23:30+02:00 and 21:30 UTC would count as equal, hiding a value that
        // was not converted.
        QCOMPARE(reservation.reservationTime.timeSpec(), time.timeSpec());
        QCOMPARE(reservation.reservationTime.date(), time.date());
        QCOMPARE(reservation.reservationTime.time(), time.time());
        QCOMPARE(reservation.specialRequests, requests);
        QCOMPARE(reservation.posUser, posUser);
        // Every row sends three guests. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(reservation.guestCount, qint64(3));
    }

    // The key list is compared as a single string, so the order of the written keys matters as
    // well as their presence.
    void writtenKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const Json &json, const char *expected) {
            QTest::newRow(name) << keysOf(json) << QString::fromLatin1(expected);
        };
        row("order line, full", sampleLine().toJson(),
            "id,product_id,order_id,product_details,discount_on_product,quantity,tax_amount,"
            "variants,variants_price");
        // Only product_details and variants disappear when unset. The other keys are written even
        // for a default line.
        row("order line, bare", OrderDetailsModel{}.toJson(),
            "id,product_id,order_id,discount_on_product,quantity,tax_amount,variants_price");
        row("order with details", sampleOrder().toJson(),
            "id,order_amount,total_tax_amount,customer_name,customer_phone,total_variant_amount,"
            "order_date,is_synced,details_count,created_at,details");
        // Without a list of lines the details key is left out entirely, while the rest of the
        // order's keys stay.
        row("order without details", OrderModel{}.toJson(),
            "id,order_amount,total_tax_amount,customer_name,customer_phone,total_variant_amount,"
            "order_date,is_synced,details_count,created_at");
        row("bill", BillModel{}.toJson(),
            "order_id,order_amount,total_tax_amount,customer_name,customer_phone,total_variant_amount,"
            "details_count,created_at");
        // The list is present but empty, so its key must still be written. The "bill page without
        // list" row shows the other case, where an unset list drops the key.
        row("order page",
            OrderBody{1, QStringLiteral("50"), QStringLiteral("1"), std::vector<OrderModel>{}}.toJson(),
            "total_size,limit,offset,orders");
        row("bill page",
            BillBody{1, QStringLiteral("50"), QStringLiteral("1"), std::vector<BillModel>{}}.toJson(),
            "total_size,limit,offset,bills");
        row("bill page without list", BillBody{}.toJson(), "total_size,limit,offset");
        row("reservation", sampleReservation().toJson(),
            "id,customer_name,customer_contact_phone,reservation_time,guest_count,special_requests,"
            "status,pos_user");
    }
    void writtenKeys() {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(keys, expected);
    }

    void writtenText_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        // The value is a JSON string that contains the array, so the expected text is wrapped in
        // Json and dumped as well, to get the same outer quotes and escapes.
        QTest::newRow("order line variants as text")
            << dumped(sampleLine().toJson().at("variants"))
            << dumped(Json(js("[{'attribute_name':'Size','selected_variants':[{'variant':'Large','additional_price':2.0}]},"
                              "{'attribute_name':'Extras','selected_variants':[{'variant':'Oat milk','additional_price':0.5},"
                              "{'variant':'Syrup','additional_price':1.0}]}]")
                               .toStdString()));
        // The product is written as an object, unlike the variants, yet its category_ids inside
        // are text. The accented name also checks that UTF-8 is kept, hence fromUtf8 on the
        // expected side.
        QTest::newRow("order line product as object")
            << dumped(sampleLine().toJson().at("product_details"))
            << QString::fromUtf8(js("{'id':12,'name':'Café crème','description':'Double shot','image':'cafe.png',"
                                    "'image_local_path':'/data/cafe.png','price':10.0,'discount':1.5,"
                                    "'discount_type':'percent','tax':20.0,'category_ids':'[3,7]'}"));
        // A default amount must be written as 0.0 and not 0, so it stays a real number in the
        // JSON.
        QTest::newRow("order amount as real")
            << dumped(OrderModel{}.toJson().at("order_amount")) << QStringLiteral("0.0");
        // Unset id and status are written as null rather than left out, and the local time carries
        // milliseconds but no zone.
        QTest::newRow("reservation")
            << dumped(sampleReservation().toJson())
            << QString::fromUtf8(js("{'id':null,'customer_name':'Ann','customer_contact_phone':'+441234',"
                                    "'reservation_time':'2025-03-05T19:00:00.000','guest_count':3,"
                                    "'special_requests':'','status':null,'pos_user':true}"));
    }
    void writtenText() {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    void roundTrips_data() {
        // Each cell holds a ready-made check that roundTrip builds from a record, so records of
        // different types can share one table.
        QTest::addColumn<Check>("check");
        // Moves the fields that the sample leaves at their defaults to other values, such as
        // pos_user to false, so a field lost on the way cannot pass by falling back to its
        // default.
        ReservationModel utc = sampleReservation();
        utc.id = 31;
        // The 250 ms and the UTC spec cover what the local sample, at a whole second, does not.
        utc.reservationTime = QDateTime(QDate(2024, 6, 30), QTime(23, 30, 0, 250), Qt::UTC);
        utc.specialRequests = QStringLiteral("Window seat");
        utc.status = QStringLiteral("pending");
        utc.posUser = false;
        QTest::newRow("order line") << roundTrip(sampleLine());
        QTest::newRow("bare order line") << roundTrip(OrderDetailsModel{});
        QTest::newRow("order with details") << roundTrip(sampleOrder());
        QTest::newRow("bill") << roundTrip(sampleBill());
        QTest::newRow("bare bill") << roundTrip(BillModel{});
        QTest::newRow("order page") << roundTrip(
            OrderBody{120, QStringLiteral("50"), QStringLiteral("2"), std::vector{sampleOrder()}});
        // Leaves the offset unset and mixes a filled bill with a default one.
        QTest::newRow("bill page") << roundTrip(
            BillBody{1, QStringLiteral("50"), std::nullopt, std::vector{sampleBill(), BillModel{}}});
        QTest::newRow("local reservation") << roundTrip(sampleReservation());
        QTest::newRow("utc reservation") << roundTrip(utc);
    }
    void roundTrips() {
        QFETCH(Check, check);
        check();
    }
};

// Supplies a main function with a QCoreApplication, so the tests need no display. The moc output
// is included after it because Q_OBJECT is used in a .cpp file and the generated code needs the
// complete class.
QTEST_GUILESS_MAIN(TstOrderRecords)
#include "tst_order_records.moc"
