/*
 * Converts a category between its record and a JSON object: fromJson leaves a field empty when its
 * key is absent or null, and toJson writes all four keys, with null for an empty field.
 */
#include "data/model/category_model.h"

#include "data/model/json_fields.h"

namespace brimvale {

using namespace json_fields;

CategoryModel CategoryModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("CategoryModel", json);
    CategoryModel category;
    category.id = in.optInt("id");
    category.name = in.optText("name");
    category.image = in.optText("image");
    category.icon = in.optText("icon");
    return category;
}

nlohmann::ordered_json CategoryModel::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["name"] = orNull(name);
    out["image"] = orNull(image);
    out["icon"] = orNull(icon);
    return out;
}

} // namespace brimvale
