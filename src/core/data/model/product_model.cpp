/*
 * Reads a product from a server object or a table row and writes it back as a flat row. Only the
 * category list differs between the two sources, and both of its forms end in categoryIdsOf, so
 * the same element rules apply to each. Order lines use this reader and writer too, for the
 * product stored with a sale.
 */
#include "data/model/product_model.h"

#include "data/model/json_fields.h"

namespace brimvale {

using namespace json_fields;

namespace {

constexpr const char *kRecord = "ProductModel";

// One bad element refuses the whole list: [3, "7"] throws, and so does [3, 7.0], since a number
// written with a fraction is not stored as an integer.
std::vector<qint64> categoryIdsOf(const Json &list) {
    std::vector<qint64> ids;
    ids.reserve(list.size());
    for (const Json &element : list) {
        if (!element.is_number_integer())
            throw RecordError(kRecord, "category_ids", "must hold integers only, got " + typeName(element));
        // The check above settles only the JSON type; the conversion to qint64 is left to
        // readInteger, with the record and key passed along for its error.
        ids.push_back(readInteger(kRecord, "category_ids", element));
    }
    return ids;
}

} // namespace

ProductModel ProductModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in(kRecord, json);
    ProductModel product;
    product.id = in.optInt("id");
    product.name = in.optText("name");
    product.description = in.optText("description");
    product.image = in.optText("image");
    product.imageLocalPath = in.optText("image_local_path");
    product.price = in.optNumber("price");
    product.discount = in.optNumber("discount");
    product.discountType = in.optText("discount_type");
    product.tax = in.optNumber("tax");

    // The server sends an array; a table row holds the list as JSON text.
    // Anything else (absent or null included) is an empty list.
    if (const Json *ids = in.value("category_ids")) {
        if (ids->is_array()) {
            product.categoryIds = categoryIdsOf(*ids);
        } else if (ids->is_string()) {
            // Text is held to a stricter rule than other types: a column with broken text or with
            // "{}" throws, while a number in the same place leaves the list empty.
            const Json decoded = decodeText(kRecord, "category_ids", ids->get_ref<const std::string &>());
            if (!decoded.is_array())
                in.fail("category_ids", "text must hold a JSON array, got " + typeName(decoded));
            product.categoryIds = categoryIdsOf(decoded);
        }
    }
    return product;
}

nlohmann::ordered_json ProductModel::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["name"] = orNull(name);
    out["description"] = orNull(description);
    out["image"] = orNull(image);
    out["image_local_path"] = orNull(imageLocalPath);
    out["price"] = orNull(price);
    out["discount"] = orNull(discount);
    out["discount_type"] = orNull(discountType);
    out["tax"] = orNull(tax);
    // The list [3, 7] is written as the text "[3,7]" and an empty one as "[]", never as null, and
    // the text branch of fromJson reads both back.
    out["category_ids"] = Json(categoryIds).dump();
    return out;
}

} // namespace brimvale
