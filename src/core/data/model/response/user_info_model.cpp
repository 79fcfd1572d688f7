/*
 * Maps the user record between JSON and UserInfoModel. Reading passes each member through a typed
 * helper that treats missing and null alike as absent and throws RecordError with the key on a
 * wrong type; writing turns absent back into null, so all seven keys are present.
 */
#include "user_info_model.h"

#include "data/model/record_error.h"

namespace brimvale {

namespace {
constexpr const char *kRecord = "UserInfoModel";

// Points into `json`, so the result is usable only while that object lives unchanged.
const nlohmann::ordered_json *member(const nlohmann::ordered_json &json, const char *key) {
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::optional<qint64> integer(const nlohmann::ordered_json &json, const char *key) {
    const auto *value = member(json, key);
    if (!value)
        return std::nullopt;
    // A float such as 3.0 is refused too, since is_number_integer looks at the stored type, not
    // the value.
    if (!value->is_number_integer())
        throw RecordError(kRecord, key, "must be an integer or null, got " + std::string(value->type_name()));
    return value->get<qint64>();
}

std::optional<QString> text(const nlohmann::ordered_json &json, const char *key) {
    const auto *value = member(json, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw RecordError(kRecord, key, "must be text or null, got " + std::string(value->type_name()));
    return QString::fromStdString(value->get<std::string>());
}

nlohmann::ordered_json out(const std::optional<QString> &value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
}
nlohmann::ordered_json out(const std::optional<qint64> &value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}
} // namespace

UserInfoModel UserInfoModel::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw RecordError(kRecord, "", "must be a JSON object");
    // Aggregate initialisation goes by position, so this order must follow the field order in the
    // struct.
    return {integer(json, "id"),        text(json, "f_name"),        text(json, "l_name"),
            text(json, "email"),        text(json, "phone"),         integer(json, "branch_id"),
            text(json, "branch_name")};
}

nlohmann::ordered_json UserInfoModel::toJson() const {
    return {{"id", out(id)},       {"f_name", out(fName)},         {"l_name", out(lName)},
            {"email", out(email)}, {"phone", out(phone)},          {"branch_id", out(branchId)},
            {"branch_name", out(branchName)}};
}

} // namespace brimvale
