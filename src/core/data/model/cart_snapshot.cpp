/*
 * Saves a whole cart as a JSON object and restores it. toJson writes the lines through lineToJson;
 * fromStoredText parses stored text and hands it to fromJson, which rebuilds each line with
 * lineFromJson. Errors act at two levels: a bad line is logged, counted and skipped, while a
 * customer field that is not text or a "lines" member that is not an array throws and ends the
 * whole read.
 */
#include "data/model/cart_snapshot.h"

#include "data/model/json_fields.h"
#include "logging.h"
#include "provider/cart_provider.h"

namespace brimvale {

using namespace json_fields;

namespace {

Json lineToJson(const CartModel &line) {
    Json out = Json::object();
    out["id"] = line.id;
    out["product_id"] = textValue(line.productId);
    out["variants_price"] = textValue(line.variantsPrice);
    out["quantity"] = line.quantity;
    out["tax_amount"] = line.taxAmount;
    out["product"] = line.product.toJson();
    // Kept as an array, not as the text CartModel::toJson produces, because lineFromJson passes
    // the member straight to selectionFromJson.
    out["variants"] = selectionToJson(line.variants);
    out["note"] = textValue(line.note);
    return out;
}

// A throw here costs the whole line, since fromJson appends only a finished one. id, quantity and
// product must be present; the rest fall back to defaults when absent or null, but still throw on
// a wrong type.
CartModel lineFromJson(const Json &json) {
    const FieldReader in("CartSnapshot line", json);
    CartModel line;
    line.id = in.requiredInt("id");
    line.productId = in.optText("product_id").value_or(QString());
    line.variantsPrice = in.optText("variants_price").value_or(QStringLiteral("0.0"));
    line.quantity = in.requiredInt("quantity");
    if (line.quantity < 1)
        in.fail("quantity", "must be at least 1, got " + std::to_string(line.quantity));
    line.taxAmount = in.optNumber("tax_amount").value_or(0);
    const Json *product = in.value("product");
    if (!product)
        in.fail("product", "is missing");
    line.product = ProductModel::fromJson(*product);
    if (const Json *variants = in.value("variants"))
        line.variants = selectionFromJson(*variants);
    line.note = in.optText("note").value_or(QString());
    return line;
}

} // namespace

bool CartSnapshot::isEmpty() const {
    return lines.empty() && customerName.isEmpty() && customerPhone.isEmpty() && orderNote.isEmpty();
}

double CartSnapshot::amountToPay() const { return CartTotals::of(lines).amountToPay(); }

nlohmann::ordered_json CartSnapshot::toJson() const {
    Json list = Json::array();
    for (const CartModel &line : lines)
        list.push_back(lineToJson(line));
    // linesLeftOut has no key here, so saving a snapshot that skipped lines on reading would drop
    // those lines from the stored cart.
    Json out = Json::object();
    out["lines"] = std::move(list);
    out["customer_name"] = textValue(customerName);
    out["customer_phone"] = textValue(customerPhone);
    out["dial_code"] = textValue(dialCode);
    out["order_note"] = textValue(orderNote);
    return out;
}

CartSnapshot CartSnapshot::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("CartSnapshot", json);
    CartSnapshot snapshot;
    snapshot.customerName = in.optText("customer_name").value_or(QString());
    snapshot.customerPhone = in.optText("customer_phone").value_or(QString());
    snapshot.dialCode = in.optText("dial_code").value_or(kDefaultDialCode);
    snapshot.orderNote = in.optText("order_note").value_or(QString());
    const Json *lines = in.value("lines");
    // Without "lines" the cart has no lines, but the customer fields read above are kept.
    if (!lines)
        return snapshot;
    if (!lines->is_array())
        in.fail("lines", "must be an array, got " + typeName(*lines));
    for (const Json &element : *lines) {
        try {
            snapshot.lines.push_back(lineFromJson(element));
        } catch (const RecordError &e) {
            // A product record a later program reads differently must not
            // cost the rest of the cart.
            qCWarning(lcApp) << "a stored cart line was left out:" << e.what();
            ++snapshot.linesLeftOut;
        } catch (const nlohmann::json::exception &e) {
            // JSON library exceptions raised while a line is read are treated like a RecordError,
            // so they too cost just that line.
            qCWarning(lcApp) << "a stored cart line was left out:" << e.what();
            ++snapshot.linesLeftOut;
        }
    }
    return snapshot;
}

CartSnapshot CartSnapshot::fromStoredText(const std::string &text) {
    return fromJson(decodeText("CartSnapshot", "cart", text));
}

} // namespace brimvale
