/*
 * Converts product attributes and their variants between records and JSON objects. Each fromJson
 * wraps the object in a FieldReader, which rejects anything but an object, and leaves a field
 * empty when its key is absent or null. Each toJson writes all its keys, so a field that was
 * absent on reading comes out as null.
 */
#include "data/model/attribute_model.h"

#include "data/model/json_fields.h"

namespace brimvale {

using namespace json_fields;

Attribute Attribute::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("Attribute", json);
    Attribute attribute;
    attribute.id = in.optInt("id");
    attribute.productId = in.optInt("product_id");
    attribute.name = in.optText("name");
    attribute.selectionType = in.optText("selection_type");
    return attribute;
}

nlohmann::ordered_json Attribute::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["product_id"] = orNull(productId);
    out["selection_type"] = orNull(selectionType);
    out["name"] = orNull(name);
    return out;
}

Variant Variant::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("Variant", json);
    Variant variant;
    variant.id = in.optInt("id");
    variant.productAttributeId = in.optInt("product_attribute_id");
    variant.variant = in.optText("variant");
    // The price may arrive as 1.5 or as "1.5"; toJson writes the number 1.5 for both.
    variant.additionalPrice = in.optNumberFromText("additional_price");
    return variant;
}

nlohmann::ordered_json Variant::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["product_attribute_id"] = orNull(productAttributeId);
    out["variant"] = orNull(variant);
    out["additional_price"] = orNull(additionalPrice);
    return out;
}

} // namespace brimvale
