// Catalogue, configuration and cart records: reading rules, rejections and written forms.

#include "data/model/attribute_model.h"
#include "data/model/cart_model.h"
#include "data/model/category_model.h"
#include "data/model/config_model.h"
#include "data/model/product_model.h"
#include "record_test_support.h"

#include <QTest>

using namespace brimvale;
using namespace brimvale::testing;

namespace {

// Builds one config in two shapes that differ only in baseUrls. With URLs, the key base_urls is
// written as an object; without them the optional stays empty and writtenKeys expects the key to
// be missing altogether, not written as null.
ConfigModel sampleConfig(bool withUrls) {
    ConfigModel c;
    c.appVersion = QStringLiteral("1.2");
    c.hasUpdate = QStringLiteral("no");
    c.subscriptionDone = QStringLiteral("yes");
    c.branchName = QStringLiteral("Dock St");
    c.posTestEmail = QStringLiteral("demo@example.com");
    c.posTestPassword = QStringLiteral("secret");
    // The middle URL is left unset on purpose of coverage: the config round trip then has to carry
    // a null between two texts and bring it back as an empty optional.
    if (withUrls)
        c.baseUrls = BaseUrls{QStringLiteral("https://x/p"), std::nullopt, QStringLiteral("https://x/c")};
    return c;
}

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, so most cases
// here are table rows and the slot body holds the rule. Reading comes first, then refusals, then
// the written keys and text, and last the round trips that join both directions.
class TstRecords final : public QObject {
    Q_OBJECT
private slots:
    // Categories may come as an array or as a text that itself holds a JSON array, and both give
    // the same list. Absent, null and a plain number give an empty list, not an error. Wrong
    // contents inside an array or a text are another matter: see the category_ids rows in
    // rejects_data.
    void categoryIds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("array") << js("{'category_ids':[3,7]}") << QList<qint64>{3, 7};
        QTest::newRow("text") << js("{'category_ids':'[3,7]'}") << QList<qint64>{3, 7};
        QTest::newRow("absent") << js("{}") << QList<qint64>{};
        QTest::newRow("null") << js("{'category_ids':null}") << QList<qint64>{};
        QTest::newRow("empty text") << js("{'category_ids':'[]'}") << QList<qint64>{};
        QTest::newRow("other type") << js("{'category_ids':5}") << QList<qint64>{};
    }
    void categoryIds() {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, ids);
        const auto product = ProductModel::fromJson(parse(json));
        // The ids are copied into a QList because QCOMPARE needs both sides to have the type of
        // the fetched column.
        QCOMPARE(QList<qint64>(product.categoryIds.begin(), product.categoryIds.end()), ids);
    }

    // NaN in "value" stands for "read as absent".
    void productPrice_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << js("{'price':10}") << 10.0;
        QTest::newRow("real") << js("{'price':10.25}") << 10.25;
        QTest::newRow("null") << js("{'price':null}") << qQNaN();
        QTest::newRow("absent") << js("{}") << qQNaN();
    }
    void productPrice() {
        QFETCH(QByteArray, json);
        QFETCH(double, value);
        const auto price = ProductModel::fromJson(parse(json)).price;
        // NaN equals nothing, itself included, so it can't be compared directly. The row's NaN is
        // first turned into "no value expected"; the number is compared only when one was read,
        // which also keeps an empty optional from being dereferenced.
        QCOMPARE(price.has_value(), !qIsNaN(value));
        if (price)
            QCOMPARE(*price, value);
    }

    // Unlike a product's price, which must be a JSON number, a variant's extra may also be text
    // holding a number. Null still means absent.
    void additionalPrice_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << js("{'additional_price':1.5}") << 1.5;
        QTest::newRow("numeric text") << js("{'additional_price':'1.5'}") << 1.5;
        QTest::newRow("integer") << js("{'additional_price':2}") << 2.0;
        QTest::newRow("null") << js("{'additional_price':null}") << qQNaN();
        // Spaces around the number are ignored and exponents are understood, so ' 1e3 ' reads as
        // 1000.
        QTest::newRow("exponent, spaced") << js("{'additional_price':' 1e3 '}") << 1000.0;
        // JSON has no number with a leading plus, so this form can only arrive as text.
        QTest::newRow("plus sign") << js("{'additional_price':'+0.5'}") << 0.5;
    }
    void additionalPrice() {
        QFETCH(QByteArray, json);
        QFETCH(double, value);
        const auto price = Variant::fromJson(parse(json)).additionalPrice;
        QCOMPARE(price.has_value(), !qIsNaN(value));
        if (price)
            QCOMPARE(*price, value);
    }

    // The price column holds raw JSON, not a quoted text, so the selection gets a true integer or
    // a true real; the integer 2 must come out as 2.0.
    void selectionPrices_data() {
        QTest::addColumn<QByteArray>("price");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << QByteArray("2") << 2.0;
        QTest::newRow("real") << QByteArray("1.25") << 1.25;
    }
    void selectionPrices() {
        QFETCH(QByteArray, price);
        QFETCH(double, value);
        // The row's price is spliced between head and tail to make one entry with one chosen
        // variant. The tail holds no quotes and is joined on as it stands.
        const auto entries = selectionFromJson(parse(
            js("[{'attribute_name':'Size','selected_variants':[{'variant':'Large','additional_price':") +
            price + "}]}]"));
        // QCOMPARE leaves the slot when it fails, so the size check also guards the access to
        // entries[0] below.
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].selectedVariants.at(0).additionalPrice, value);
    }

    // Each row names the record and the key that the error must report, not just that reading
    // fails. An empty key means the value as a whole had the wrong shape, so there is no key to
    // blame.
    void rejects_data() {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        // Keeps the four values in column order and turns the plain literals into QString. Qt Test
        // insists that a streamed value has the very type its column was declared with.
        const auto row = [](const char *name, const Reader &read, const QByteArray &json, const char *record,
                            const char *key) {
            QTest::newRow(name) << read << json << QString::fromLatin1(record) << QString::fromLatin1(key);
        };
        const Reader product = readerOf<ProductModel>();
        const Reader variant = readerOf<Variant>();
        const Reader config = readerOf<ConfigModel>();
        // Selections are read by a free function, so the reader is written by hand. The result is
        // dropped because only the error matters here.
        const Reader selection = [](const Json &json) {
            (void)selectionFromJson(json);
        };
        row("price as text", product, js("{'price':'10'}"), "ProductModel", "price");
        row("id as text", product, js("{'id':'5'}"), "ProductModel", "id");
        // A whole number written as a real is still refused for an id, although a price accepts
        // both 10 and 10.25.
        row("id as real", product, js("{'id':5.0}"), "ProductModel", "id");
        row("name as integer", product, js("{'name':7}"), "ProductModel", "name");
        row("category ids of texts", product, js("{'category_ids':['3']}"), "ProductModel", "category_ids");
        // The escaped quotes make the inner text ['3']: the text is a proper array, but its
        // elements must be integers just as in the plain array above.
        row("category ids text of texts", product, js("{'category_ids':'[\\'3\\']'}"), "ProductModel",
            "category_ids");
        // This text is valid JSON, yet an object, so being parsable isn't enough.
        row("category ids text not array", product, js("{'category_ids':'{}'}"), "ProductModel",
            "category_ids");
        // A comma-separated list without brackets is not one JSON value. It must be refused, not
        // read as 3 or as an empty list.
        row("category ids text not JSON", product, js("{'category_ids':'3,7'}"), "ProductModel",
            "category_ids");
        // 1e999 is well-formed as a JSON number but exceeds the largest double, about 1.8e308. The
        // failure arises while the inner text is read and must still surface as an error on
        // category_ids.
        row("category ids text with a number beyond a double", product, js("{'category_ids':'[1e999]'}"),
            "ProductModel", "category_ids");
        row("product not an object", product, js("[1]"), "ProductModel", "");
        row("category icon as integer", readerOf<CategoryModel>(), js("{'icon':1}"), "CategoryModel", "icon");
        row("attribute product as text", readerOf<Attribute>(), js("{'product_id':'1'}"), "Attribute",
            "product_id");
        row("extra not a number", variant, js("{'additional_price':'abc'}"), "Variant", "additional_price");
        // Empty text is an error here, while null or a missing key would be read as no extra.
        row("extra empty text", variant, js("{'additional_price':''}"), "Variant", "additional_price");
        // Many number readers take 'inf' as infinity; an extra has to be finite.
        row("extra 'inf'", variant, js("{'additional_price':'inf'}"), "Variant", "additional_price");
        row("extra boolean", variant, js("{'additional_price':true}"), "Variant", "additional_price");
        row("config version as number", config, js("{'app_version':1}"), "ConfigModel", "app_version");
        row("config urls as text", config, js("{'base_urls':'x'}"), "ConfigModel", "base_urls");
        // The error names the innermost record, BaseUrls, and its own key, not the ConfigModel
        // that holds it.
        row("config url as number", config, js("{'base_urls':{'product_image_url':3}}"), "BaseUrls",
            "product_image_url");
        row("config body an array", config, js("[]"), "ConfigModel", "");
        // A chosen variant is stricter than Variant: '2' as text is refused here, although Variant
        // reads '1.5' as 1.5.
        row("selection price as text", selection,
            js("[{'attribute_name':'S','selected_variants':[{'variant':'L','additional_price':'2'}]}]"),
            "ChosenVariant", "additional_price");
        // attribute_name is required in a selection, whereas a product reads from an empty object
        // without an error.
        row("selection without name", selection, js("[{'selected_variants':[]}]"), "SelectionEntry",
            "attribute_name");
    }
    void rejects() {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        QFETCH(QString, record);
        QFETCH(QString, key);
        expectRecordError(read, json, record, key);
    }

    // Compares the keys as one joined text, so their order counts as well as their presence.
    // Default-built records are enough, since values play no part.
    void writtenKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const Json &json, const char *expected) {
            QTest::newRow(name) << keysOf(json) << QString::fromLatin1(expected);
        };
        row("product", ProductModel{}.toJson(),
            "id,name,description,image,image_local_path,price,discount,discount_type,tax,category_ids");
        row("category", CategoryModel{}.toJson(), "id,name,image,icon");
        row("attribute", Attribute{}.toJson(), "id,product_id,selection_type,name");
        row("variant", Variant{}.toJson(), "id,product_attribute_id,variant,additional_price");
        // Unset URLs keep their keys here, in contrast to base_urls itself, which leaves the
        // config when unset.
        row("base urls, all null", BaseUrls{}.toJson(),
            "product_image_url,product_thumb_image_url,category_image_url");
        row("config with urls", sampleConfig(true).toJson(),
            "app_version,has_update,subscription_done,branch_name,base_urls,"
            "pos_test_email,pos_test_password");
        row("config without urls", sampleConfig(false).toJson(),
            "app_version,has_update,subscription_done,branch_name,pos_test_email,pos_test_password");
        row("cart line", CartModel{}.toJson(),
            "id,product_id,variants_price,quantity,tax_amount,product,variants");
        const Json selection = selectionToJson(sampleSelection());
        row("selection entry", selection.at(0), "attribute_name,selected_variants");
        row("chosen variant", selection.at(0).at("selected_variants").at(0), "variant,additional_price");
    }
    void writtenKeys() {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(keys, expected);
    }

    // Compares the complete written text, which shows what a key list can't: whether a number is
    // written as a real, whether a list is nested or stored as text, and whether accented letters
    // stay unescaped.
    void writtenText_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("product") << dumped(sampleProduct().toJson())
                                 << QString::fromUtf8(js("{'id':12,'name':'Café crème','description':"
                                                         "'Double shot','image':'cafe.png',"
                                                         "'image_local_path':'/data/cafe.png','price':10.0,"
                                                         "'discount':1.5,'discount_type':'percent',"
                                                         "'tax':20.0,'category_ids':'[3,7]'}"));
        // An empty list is written as the text "[]", quotes included, and not as null. The "empty
        // text" row of categoryIds reads that form back.
        QTest::newRow("no categories")
            << dumped(ProductModel{}.toJson().at("category_ids")) << QStringLiteral("\"[]\"");
        // The extra is set from the integer 2 but must be written as 2.0.
        QTest::newRow("selection")
            << dumped(selectionToJson({{QStringLiteral("Size"), {{QStringLiteral("Large"), 2}}}}))
            << QString::fromUtf8(js("[{'attribute_name':'Size',"
                                    "'selected_variants':[{'variant':'Large','additional_price':2.0}]}]"));
        // Only the product id and the selection are set; the other values in the scalars row below
        // are the defaults of a cart line.
        CartModel line;
        line.productId = QStringLiteral("12");
        line.variants = sampleSelection();
        // The selection is stored as one JSON text, not as an array.
        QTest::newRow("cart line variants as text")
            << dumped(line.toJson().at("variants"))
            << dumped(Json(js("[{'attribute_name':'Size','selected_variants':[{'variant':'Large','additional_price':2.0}]},"
                              "{'attribute_name':'Extras','selected_variants':[{'variant':'Oat milk','additional_price':0.5},"
                              "{'variant':'Syrup','additional_price':1.0}]}]")
                               .toStdString()));
        // Gathers three values into one array so that one comparison shows their types: the
        // product id and the variants' price are texts, '12' and '0.0', while the tax is the
        // number 0.0.
        const Json lineJson = line.toJson();
        Json scalars = Json::array();
        for (const char *key : {"product_id", "variants_price", "tax_amount"})
            scalars.push_back(lineJson.at(key));
        QTest::newRow("cart line scalars")
            << dumped(scalars)
            << QString::fromUtf8(js("['12','0.0',0.0]"));
    }
    void writtenText() {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    // A row here carries a whole function, because the records have different types and could not
    // share one value column.
    void roundTrips_data() {
        QTest::addColumn<Check>("check");
        // Clearing the list makes the empty case certain whatever a default product holds; it must
        // survive being written as the text "[]".
        ProductModel noCategories;
        noCategories.categoryIds.clear();
        QTest::newRow("product") << roundTrip(sampleProduct());
        QTest::newRow("product without categories") << roundTrip(noCategories);
        QTest::newRow("category") << roundTrip(
            CategoryModel{5, QStringLiteral("Hot"), QStringLiteral("h.png"), QStringLiteral("/data/h.png")});
        QTest::newRow("attribute") << roundTrip(
            Attribute{2, 12, QStringLiteral("Size"), QStringLiteral("single")});
        QTest::newRow("variant") << roundTrip(Variant{8, 2, QStringLiteral("Large"), 2.0});
        QTest::newRow("config with urls") << roundTrip(sampleConfig(true));
        QTest::newRow("config without urls") << roundTrip(sampleConfig(false));
        // Selections have no record type of their own to hand to roundTrip, so the same write,
        // read and compare is spelled out.
        QTest::newRow("selection") << Check([] {
            const auto entries = sampleSelection();
            QVERIFY(selectionFromJson(selectionToJson(entries)) == entries);
        });
    }
    // A failed check inside the function only returns from that function, but Qt Test still marks
    // the current row as failed. Statements added after the call would therefore run even after a
    // failure.
    void roundTrips() {
        QFETCH(Check, check);
        check();
    }
};

// Needs no GUI, only the core application. The include below brings in moc's output, which a
// Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
