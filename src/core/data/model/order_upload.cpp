/*
 * Turns untyped JSON from the back-end into checked upload values: the offer inside a
 * configuration answer, and the results of an upload. Types are tested before values are
 * extracted, so an unusable offer reads as none and an unusable result entry is skipped, where a
 * bare get would throw. fromConfig hands its member to fromJson, which also reads back what toJson
 * stored, so one set of rules covers both forms.
 */
#include "data/model/order_upload.h"

#include "localization/app_localization.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace brimvale {

namespace {

using Json = nlohmann::ordered_json;

// The caller must have checked is_string() first: get throws on any other type.
QString textOf(const Json &value) { return QString::fromStdString(value.get<std::string>()); }

/// Whether `value` is a whole number above what a qint64 holds (the JSON
/// reader keeps those unsigned; get<qint64> would wrap them round).
bool beyondQint64(const Json &value) {
    // Negative numbers are held as signed and so never count as beyond; 9223372036854775807 still
    // fits, 9223372036854775808 does not.
    return value.is_number_unsigned() &&
           value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max());
}

} // namespace

std::optional<UploadCapability> UploadCapability::fromJson(const Json &json) {
    if (!json.is_object())
        return std::nullopt;
    const auto path = json.find("path");
    if (path == json.end() || !path->is_string())
        return std::nullopt;
    UploadCapability out;
    // Trimming comes before the checks, so " /orders " is accepted and kept as "/orders".
    out.path = textOf(*path).trimmed();
    // A path under the back-end's address, never another host.
    if (!out.path.startsWith(QLatin1Char('/')) || out.path.startsWith(QStringLiteral("//")))
        return std::nullopt;
    if (const auto batch = json.find("max_batch"); batch != json.end() && !batch->is_null()) {
        // Signed and unsigned integers both pass; 50.0 is a real and rejects the whole offer,
        // while an absent or null size keeps the default.
        if (!batch->is_number_integer())
            return std::nullopt;
        // 0 and -3 become 1, 9000 becomes 500. The size test must come first: 9223372036854775808
        // would wrap to a negative number and be clamped to 1.
        out.maxBatch = beyondQint64(*batch) ? kLargestBatch
                                            : int(std::clamp<qint64>(batch->get<qint64>(), 1, kLargestBatch));
    }
    // Only a true offers voids: anything else is a back-end that takes none.
    if (const auto voids = json.find("voids"); voids != json.end() && voids->is_boolean())
        out.voids = voids->get<bool>();
    if (const auto server = json.find("server"); server != json.end() && server->is_string())
        out.server = textOf(*server);
    return out;
}

std::optional<UploadCapability> UploadCapability::fromConfig(const Json &config) {
    if (!config.is_object())
        return std::nullopt;
    const auto member = config.find("pos_order_upload");
    if (member == config.end())
        return std::nullopt;
    // Which server offered it is known here, never taken from the offer.
    std::optional<UploadCapability> offered = fromJson(*member);
    if (offered)
        offered->server.clear();
    return offered;
}

Json UploadCapability::toJson() const {
    Json out = Json::object();
    out["path"] = path.toStdString();
    out["max_batch"] = maxBatch;
    // Left out when false, as is an empty server below; fromJson falls back to the same defaults,
    // so nothing is lost on reading back.
    if (voids)
        out["voids"] = true;
    if (!server.isEmpty())
        out["server"] = server.toStdString();
    return out;
}

std::optional<std::vector<UploadResult>> readUploadAnswer(const Json &answer) {
    if (!answer.is_object())
        return std::nullopt;
    const auto results = answer.find("results");
    if (results == answer.end() || !results->is_array())
        return std::nullopt;
    std::vector<UploadResult> out;
    QSet<QString> seen;
    for (const Json &entry : *results) {
        if (!entry.is_object())
            continue;
        const auto key = entry.find("idempotency_key");
        const auto status = entry.find("status");
        if (key == entry.end() || !key->is_string() || status == entry.end() || !status->is_string())
            continue;
        UploadResult result;
        result.key = textOf(*key);
        const QString state = textOf(*status);
        if (state == QLatin1String("stored")) {
            const auto id = entry.find("order_id");
            if (id == entry.end() || !id->is_number_integer() || beyondQint64(*id))
                continue;
            result.stored = true;
            result.serverOrderId = id->get<qint64>();
        } else if (state == QLatin1String("refused")) {
            const auto reason = entry.find("reason");
            result.reason = reason != entry.end() && reason->is_string() ? textOf(*reason).trimmed() : QString();
            // A reason of white space only is empty after trimming and counts as missing.
            if (result.reason.isEmpty())
                // (English while no table is loaded: the reader must not throw.)
                result.reason = getTranslatedOr(QStringLiteral("upload_refused_no_reason"),
                                                QStringLiteral("The server refused the order without a reason."));
        } else {
            continue;
        }
        // Checked only after the entry proved usable, so a "stored" without an order id does not
        // block a later valid entry of the same key.
        if (seen.contains(result.key))
            continue;
        seen.insert(result.key);
        out.push_back(std::move(result));
    }
    return out;
}

} // namespace brimvale
