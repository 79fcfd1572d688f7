/*
 * Converts the back-end's configuration and its nested picture addresses between records and JSON.
 * ConfigModel hands the base_urls object to BaseUrls in both directions. Text fields are optional
 * on reading, and a value of another type throws; on writing, an empty one becomes null, while an
 * absent baseUrls leaves its key out.
 */
#include "data/model/config_model.h"

#include "data/model/json_fields.h"

namespace brimvale {

using namespace json_fields;

BaseUrls BaseUrls::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("BaseUrls", json);
    BaseUrls urls;
    urls.productImageUrl = in.optText("product_image_url");
    urls.productThumbImageUrl = in.optText("product_thumb_image_url");
    urls.categoryImageUrl = in.optText("category_image_url");
    return urls;
}

nlohmann::ordered_json BaseUrls::toJson() const {
    Json out = Json::object();
    out["product_image_url"] = orNull(productImageUrl);
    out["product_thumb_image_url"] = orNull(productThumbImageUrl);
    out["category_image_url"] = orNull(categoryImageUrl);
    return out;
}

ConfigModel ConfigModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("ConfigModel", json);
    ConfigModel config;
    config.appVersion = in.optText("app_version");
    // Read as text, so a JSON true or 1 here throws instead of being converted.
    config.hasUpdate = in.optText("has_update");
    config.subscriptionDone = in.optText("subscription_done");
    config.branchName = in.optText("branch_name");
    if (const Json *urls = in.value("base_urls")) {
        // Checked here so that the error names ConfigModel and base_urls; BaseUrls::fromJson would
        // reject the value too, but without naming a key.
        if (!urls->is_object())
            in.fail("base_urls", "must be an object, got " + typeName(*urls));
        config.baseUrls = BaseUrls::fromJson(*urls);
    }
    config.posTestEmail = in.optText("pos_test_email");
    config.posTestPassword = in.optText("pos_test_password");
    return config;
}

nlohmann::ordered_json ConfigModel::toJson() const {
    Json out = Json::object();
    out["app_version"] = orNull(appVersion);
    out["has_update"] = orNull(hasUpdate);
    out["subscription_done"] = orNull(subscriptionDone);
    out["branch_name"] = orNull(branchName);
    if (baseUrls)
        out["base_urls"] = baseUrls->toJson();
    out["pos_test_email"] = orNull(posTestEmail);
    out["pos_test_password"] = orNull(posTestPassword);
    return out;
}

} // namespace brimvale
