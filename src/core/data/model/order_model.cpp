/*
 * Converts order lines, orders, bills and pages of them between JSON and structs, with one set of
 * readers for server answers and local rows. A page reader hands its list to listOf, which calls
 * each element's own fromJson, and an order does the same with its lines, so an exception from one
 * nested record ends the whole read. The writers follow the same nesting back through arrayOf. Bad
 * JSON text is treated differently by column: in the product details it fails the read, while in
 * the variants it is logged and dropped.
 */
#include "data/model/order_model.h"

#include "data/helper/number_text.h"
#include "data/model/json_fields.h"
#include "logging.h"

#include <algorithm>

namespace brimvale {

using namespace json_fields;

namespace {

// An empty list passes, so an order line with "variants": [] keeps an empty array, which stays
// distinct from a line with no variants at all.
bool allObjects(const Json &list) {
    return std::all_of(list.begin(), list.end(), [](const Json &element) { return element.is_object(); });
}

// The product as it was at sale time: an object from the server, JSON text in the local column.
std::optional<ProductModel> productDetailsOf(const FieldReader &in) {
    const Json *member = in.value("product_details");
    if (!member)
        return std::nullopt;
    // The nested product is read by its own reader, so a bad member inside it is reported under
    // ProductModel and not under the order line.
    if (member->is_object())
        return ProductModel::fromJson(*member);
    if (member->is_string()) {
        const Json decoded =
            decodeText(in.record(), "product_details", member->get_ref<const std::string &>());
        // Text can be valid JSON and still be no product: "null" or "[1]" decodes but is refused
        // here, before ProductModel sees it.
        if (!decoded.is_object())
            in.fail("product_details", "text must hold a JSON object, got " + typeName(decoded));
        return ProductModel::fromJson(decoded);
    }
    // A member that is neither object nor text, such as a number, counts as no details and raises
    // no error.
    return std::nullopt;
}

// The chosen variants: an array of objects from the server, its JSON text in the local column.
// Text that does not decode to such an array leaves the line without variants.
std::optional<Json> variantsOf(const FieldReader &in) {
    const Json *member = in.value("variants");
    if (!member)
        return std::nullopt;
    if (member->is_array()) {
        // A real array with a wrong element, such as [{"a":1}, 5], fails the whole record. The
        // same list arriving as text only costs the line its variants.
        if (!allObjects(*member))
            in.fail("variants", "must hold objects only");
        return *member;
    }
    if (member->is_string()) {
        // Declared outside the try block because the checks after it still need the value, while
        // only the parse itself is expected to throw.
        Json decoded;
        try {
            decoded = Json::parse(member->get_ref<const std::string &>());
        } catch (const Json::exception &error) { // parse_error, or out_of_range for a number beyond a double
            qCDebug(lcDb).noquote() << QStringLiteral("Error decoding variants: ") +
                                           QString::fromUtf8(error.what());
            return std::nullopt;
        }
        if (!decoded.is_array())
            return std::nullopt;
        // The same rule as for a real array, but with a log entry in place of an exception, so one
        // damaged column does not make a stored order unreadable.
        if (!allObjects(decoded)) {
            qCDebug(lcDb).noquote() << QStringLiteral(
                "Error decoding variants: the list holds a value that is not an object");
            return std::nullopt;
        }
        return decoded;
    }
    return std::nullopt;
}

// Reads a JSON array into records through Record::fromJson, keeping the order of the elements. A
// value that is not an array is reported under the outer record and this key. Nothing is caught
// here, so one bad element discards the elements already read.
template <typename Record>
std::vector<Record> listOf(const FieldReader &in, const char *key, const Json &list) {
    if (!list.is_array())
        in.fail(key, "must be an array, got " + typeName(list));
    std::vector<Record> records;
    records.reserve(list.size());
    for (const Json &element : list)
        records.push_back(Record::fromJson(element));
    return records;
}

// The counterpart of listOf. Starting from Json::array() matters: a default Json is null, and an
// empty vector would then be written as null and not as [].
template <typename Record> Json arrayOf(const std::vector<Record> &records) {
    Json list = Json::array();
    for (const Record &record : records)
        list.push_back(record.toJson());
    return list;
}

// "limit" may come as a number or a text; either way it is kept as text.
std::optional<QString> limitOf(const FieldReader &in) {
    const Json *member = in.value("limit");
    // The type is settled on reading, so a page that came with the number 10 is written back with
    // the text "10".
    return member ? std::optional(QString::fromStdString(jsonValueText(*member))) : std::nullopt;
}

} // namespace

// No id is required here, so a line can be read before it has been given one. Product details and
// variants go through the helpers above because each has two accepted forms.
OrderDetailsModel OrderDetailsModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("OrderDetailsModel", json);
    OrderDetailsModel line;
    line.id = in.optInt("id");
    line.productId = in.optInt("product_id");
    line.orderId = in.optInt("order_id");
    line.productDetails = productDetailsOf(in);
    line.discountOnProduct = in.optNumber("discount_on_product");
    line.quantity = in.optInt("quantity");
    line.taxAmount = in.optNumber("tax_amount");
    line.variants = variantsOf(in);
    // Kept as text whatever form it came in, so no arithmetic can be done on it without converting
    // it first.
    if (const Json *price = in.value("variants_price"))
        line.variantsPrice = QString::fromStdString(jsonValueText(*price));
    return line;
}

// Most absent values are written as null, but absent product details and variants leave their key
// out, so a reader must accept both. The keys come out in the order they are assigned, since
// ordered_json keeps insertion order.
nlohmann::ordered_json OrderDetailsModel::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["product_id"] = orNull(productId);
    out["order_id"] = orNull(orderId);
    // Written as a nested object, not as text, unlike the variants below. productDetailsOf takes
    // either form, so the result can be read back.
    if (productDetails)
        out["product_details"] = productDetails->toJson();
    out["discount_on_product"] = orNull(discountOnProduct);
    out["quantity"] = orNull(quantity);
    out["tax_amount"] = orNull(taxAmount);
    // Written as JSON text: a list [{"a":1}] becomes the string "[{\"a\":1}]", which variantsOf
    // parses again on reading.
    if (variants)
        out["variants"] = variants->dump();
    out["variants_price"] = orNull(variantsPrice);
    return out;
}

OrderModel OrderModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("OrderModel", json);
    OrderModel order;
    order.id = in.optInt("id");
    // The one member an order cannot do without. It has no optional to mark it as absent, so a
    // default would look like a real sale of 0.
    order.orderAmount = in.requiredNumberFromText("order_amount");
    order.totalTaxAmount = in.optText("total_tax_amount");
    order.customerName = in.optText("customer_name");
    order.customerPhone = in.optText("customer_phone");
    order.totalVariantAmount = in.optNumberFromText("total_variant_amount");
    order.orderDate = in.optText("order_date");
    // A record without the flag reads as 0, and toJson then writes that 0 and not null.
    order.isSynced = in.optInt("is_synced").value_or(0);
    order.detailsCount = in.optInt("details_count");
    order.createdAt = in.optText("created_at");
    // Absent details stay apart from an empty list: no key gives no vector, while [] gives an
    // empty one, and toJson keeps the difference.
    if (const Json *details = in.value("details"))
        order.details = listOf<OrderDetailsModel>(in, "details", *details);
    order.voidedAt = in.optText("voided_at");
    return order;
}

nlohmann::ordered_json OrderModel::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["order_amount"] = orderAmount;
    out["total_tax_amount"] = orNull(totalTaxAmount);
    out["customer_name"] = orNull(customerName);
    out["customer_phone"] = orNull(customerPhone);
    out["total_variant_amount"] = orNull(totalVariantAmount);
    out["order_date"] = orNull(orderDate);
    out["is_synced"] = isSynced;
    out["details_count"] = orNull(detailsCount);
    out["created_at"] = orNull(createdAt);
    if (details)
        out["details"] = arrayOf(*details);
    // The key appears only for a voided order, so an order that was not voided is written without
    // it and not with null.
    if (voidedAt)
        out["voided_at"] = voidedAt->toStdString();
    return out;
}

BillModel BillModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("BillModel", json);
    BillModel bill;
    bill.orderId = in.optInt("order_id");
    bill.orderAmount = in.requiredNumberFromText("order_amount");
    bill.totalTaxAmount = in.optText("total_tax_amount");
    bill.customerName = in.optText("customer_name");
    bill.customerPhone = in.optText("customer_phone");
    // Read with optNumber, whereas OrderModel reads the same key with optNumberFromText, so the
    // two readers should not be merged without minding the accepted types.
    bill.totalVariantAmount = in.optNumber("total_variant_amount");
    bill.detailsCount = in.optInt("details_count");
    bill.createdAt = in.optText("created_at");
    return bill;
}

nlohmann::ordered_json BillModel::toJson() const {
    Json out = Json::object();
    out["order_id"] = orNull(orderId);
    out["order_amount"] = orderAmount;
    out["total_tax_amount"] = orNull(totalTaxAmount);
    out["customer_name"] = orNull(customerName);
    out["customer_phone"] = orNull(customerPhone);
    out["total_variant_amount"] = orNull(totalVariantAmount);
    out["details_count"] = orNull(detailsCount);
    out["created_at"] = orNull(createdAt);
    return out;
}

OrderBody OrderBody::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("OrderBody", json);
    OrderBody body;
    body.totalSize = in.optInt("total_size");
    body.limit = limitOf(in);
    body.offset = in.optText("offset");
    // Each order is read in full, its lines included, so an error deep in one line fails the page.
    if (const Json *orders = in.value("orders"))
        body.orders = listOf<OrderModel>(in, "orders", *orders);
    return body;
}

nlohmann::ordered_json OrderBody::toJson() const {
    Json out = Json::object();
    out["total_size"] = orNull(totalSize);
    out["limit"] = orNull(limit);
    out["offset"] = orNull(offset);
    if (orders)
        out["orders"] = arrayOf(*orders);
    return out;
}

// Shares the paging members and limitOf with OrderBody, but its list is under "bills" and holds
// flat rows without lines.
BillBody BillBody::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("BillBody", json);
    BillBody body;
    body.totalSize = in.optInt("total_size");
    body.limit = limitOf(in);
    body.offset = in.optText("offset");
    if (const Json *bills = in.value("bills"))
        body.bills = listOf<BillModel>(in, "bills", *bills);
    return body;
}

nlohmann::ordered_json BillBody::toJson() const {
    Json out = Json::object();
    out["total_size"] = orNull(totalSize);
    out["limit"] = orNull(limit);
    out["offset"] = orNull(offset);
    if (bills)
        out["bills"] = arrayOf(*bills);
    return out;
}

} // namespace brimvale
