/*
 * Reads the server's error body into ErrorResponse, writes it back and picks the message to show.
 * Reading is all or nothing: one malformed entry throws FormatError and no partial list is
 * returned.
 */
#include "error_response.h"

#include "data/datasource/remote/client/http_types.h"

namespace brimvale {

namespace {
// A missing or null member reads as empty text, so an entry without "code" is still accepted; a
// number such as 404 throws.
QString textMember(const nlohmann::ordered_json &entry, const char *key) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw FormatError(std::string("error entry member \"") + key + "\" is not text");
    return QString::fromStdString(it->get<std::string>());
}
} // namespace

nlohmann::ordered_json Errors::toJson() const {
    return {{"code", code.toStdString()}, {"message", message.toStdString()}};
}

ErrorResponse ErrorResponse::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw FormatError("error body is not a JSON object");
    ErrorResponse response;
    const auto it = json.find("errors");
    if (it == json.end() || it->is_null())
        return response;
    if (!it->is_array())
        throw FormatError("error body member \"errors\" is not a list");
    QList<Errors> list;
    for (const auto &entry : *it) {
        if (!entry.is_object())
            throw FormatError("error body entry is not an object");
        list.append({textMember(entry, "code"), textMember(entry, "message")});
    }
    // Set even when the list is empty, so "errors": [] stays distinct from a missing key and
    // toJson writes it again.
    response.errors = std::move(list);
    return response;
}

nlohmann::ordered_json ErrorResponse::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (errors) {
        auto list = nlohmann::ordered_json::array();
        for (const auto &entry : *errors)
            list.push_back(entry.toJson());
        json["errors"] = std::move(list);
    }
    return json;
}

// The size check comes first because constFirst needs a non-empty list.
QString ErrorResponse::firstMessage() const {
    return errors && !errors->isEmpty() ? errors->constFirst().message : QString();
}

} // namespace brimvale
