#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

/// The back-end's offer to take the counter's orders: where to send them and
/// how many at once. Read from the configuration answer's
/// "pos_order_upload"; a back-end without it is never sent an order.
struct UploadCapability {
    static constexpr int kDefaultMaxBatch = 50;
    static constexpr int kLargestBatch = 500;

    QString path;
    int maxBatch = kDefaultMaxBatch;
    /// The origin of the back-end that offered it: orders go to no other
    /// ("" when an older version kept it).
    QString server;
    /// The back-end takes voids of sales as records of their own
    /// ("voids": true); only then is an upload sent a "voids" member.
    bool voids = false;

    /// The capability of a configuration answer; none when it is absent or
    /// unusable (not an object, no path starting with "/", a batch size that
    /// is not a whole number). A batch size out of range, however large, is
    /// brought into it.
    [[nodiscard]] static std::optional<UploadCapability> fromConfig(const nlohmann::ordered_json &config);
    /// {"path", "max_batch"[, "voids"][, "server"]}: the stored form, read
    /// back by fromConfig's rules.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] static std::optional<UploadCapability> fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const UploadCapability &, const UploadCapability &) = default;
};

/// What the back-end answered for one order or void of an upload (a
/// stored void's server order id is that of the order it voids).
struct UploadResult {
    QString key;
    bool stored = false;
    qint64 serverOrderId = 0; ///< when stored
    QString reason;           ///< when refused
};

/// The results of an upload answer, at most one per key (the first usable
/// entry of a key wins; entries without a key, with an unknown status, or
/// "stored" without a whole-number order id of at most 64 bits (signed) are
/// left out, so their orders count as unanswered). None when the answer is
/// not {"results": [...]}.
[[nodiscard]] std::optional<std::vector<UploadResult>> readUploadAnswer(const nlohmann::ordered_json &answer);

} // namespace brimvale
