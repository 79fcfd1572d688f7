#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <vector>

namespace brimvale {

/// One product of the branch catalogue; also the row of the `products` table.
struct ProductModel {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> imageLocalPath; ///< "image_local_path"
    std::optional<double> price;
    std::optional<double> discount;
    std::optional<QString> discountType; ///< "discount_type": "amount" or "percent"
    std::optional<double> tax;
    std::vector<qint64> categoryIds; ///< "category_ids": never absent after reading

    /// Whether the product can be sold: it has a price, and the price is a
    /// number not below 0 (a free product, priced 0, is sold).
    [[nodiscard]] bool hasUsablePrice() const { return price && std::isfinite(*price) && *price >= 0; }

    /// Reads a server object or a table row. Throws RecordError.
    [[nodiscard]] static ProductModel fromJson(const nlohmann::ordered_json &json);
    /// The ten keys in table order; `category_ids` as the JSON text of the list.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const ProductModel &, const ProductModel &) = default;
};

} // namespace brimvale
