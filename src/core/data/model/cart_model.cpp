/*
 * Turns a cart line and its chosen variants into JSON, and reads the variant list back.
 * selectionToJson and selectionFromJson handle the list as nested arrays and are each other's
 * counterpart; CartModel::toJson embeds the first one's result as text. Reading is strict: one bad
 * entry throws, and no partial list is returned.
 */
#include "data/model/cart_model.h"

#include "data/model/json_fields.h"

namespace brimvale {

using namespace json_fields;

nlohmann::ordered_json selectionToJson(const std::vector<SelectionEntry> &entries) {
    Json list = Json::array();
    for (const SelectionEntry &entry : entries) {
        Json chosen = Json::array();
        for (const ChosenVariant &variant : entry.selectedVariants) {
            Json item = Json::object();
            item["variant"] = textValue(variant.variant);
            // A double, so whole prices are written as 2.0.
            item["additional_price"] = variant.additionalPrice;
            chosen.push_back(std::move(item));
        }
        Json object = Json::object();
        object["attribute_name"] = textValue(entry.attributeName);
        object["selected_variants"] = std::move(chosen);
        list.push_back(std::move(object));
    }
    return list;
}

std::vector<SelectionEntry> selectionFromJson(const nlohmann::ordered_json &json) {
    if (!json.is_array())
        throw RecordError("SelectionEntry", {}, "list must be a JSON array, got " + typeName(json));
    std::vector<SelectionEntry> entries;
    entries.reserve(json.size());
    for (const Json &element : json) {
        const FieldReader in("SelectionEntry", element);
        SelectionEntry entry;
        entry.attributeName = in.requiredText("attribute_name");
        const Json *chosen = in.value("selected_variants");
        // An absent key, a null and a non-array all fail here, so an entry with nothing chosen
        // must carry an empty array.
        if (!chosen || !chosen->is_array())
            in.fail("selected_variants", "must be an array, got " + (chosen ? typeName(*chosen) : "nothing"));
        for (const Json &item : *chosen) {
            const FieldReader variantIn("ChosenVariant", item);
            // A price of 2 is read as 2.0, while the text "2" throws, unlike a Variant's
            // additional_price.
            entry.selectedVariants.push_back(
                {variantIn.requiredText("variant"), variantIn.requiredNumber("additional_price")});
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

nlohmann::ordered_json CartModel::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["product_id"] = textValue(productId);
    out["variants_price"] = textValue(variantsPrice);
    out["quantity"] = quantity;
    out["tax_amount"] = taxAmount;
    out["product"] = product.toJson();
    // dump() makes this member one JSON string, which selectionFromJson would reject until it is
    // parsed.
    out["variants"] = selectionToJson(variants).dump();
    return out;
}

} // namespace brimvale
