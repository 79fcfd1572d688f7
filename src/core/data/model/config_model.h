#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// Base URLs under which the back-end serves pictures.
struct BaseUrls {
    std::optional<QString> productImageUrl;      ///< "product_image_url"
    std::optional<QString> productThumbImageUrl; ///< "product_thumb_image_url"
    std::optional<QString> categoryImageUrl;     ///< "category_image_url"

    [[nodiscard]] static BaseUrls fromJson(const nlohmann::ordered_json &json);
    /// All three keys, null included.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const BaseUrls &, const BaseUrls &) = default;
};

/// The configuration the back-end publishes for the client.
struct ConfigModel {
    std::optional<QString> appVersion;       ///< "app_version"
    std::optional<QString> hasUpdate;        ///< "has_update"
    std::optional<QString> subscriptionDone; ///< "subscription_done"
    std::optional<QString> branchName;       ///< "branch_name"
    std::optional<BaseUrls> baseUrls;        ///< "base_urls"
    std::optional<QString> posTestEmail;     ///< "pos_test_email"
    std::optional<QString> posTestPassword;  ///< "pos_test_password"

    [[nodiscard]] static ConfigModel fromJson(const nlohmann::ordered_json &json);
    /// "base_urls" only when present.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const ConfigModel &, const ConfigModel &) = default;
};

} // namespace brimvale
