#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// One category of the branch catalogue; also the row of `categories`.
struct CategoryModel {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> icon; ///< server file name, or the local path once downloaded

    [[nodiscard]] static CategoryModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const CategoryModel &, const CategoryModel &) = default;
};

} // namespace brimvale
