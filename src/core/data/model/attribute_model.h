#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// A named group of choices offered with a product; row of `attributes`.
struct Attribute {
    std::optional<qint64> id;
    std::optional<qint64> productId; ///< "product_id"
    std::optional<QString> name;
    std::optional<QString> selectionType; ///< "selection_type": "single" or "multiple"

    [[nodiscard]] static Attribute fromJson(const nlohmann::ordered_json &json);
    /// Keys: id, product_id, selection_type, name.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const Attribute &, const Attribute &) = default;
};

/// One choice within an attribute, with its extra price; row of `variants`.
struct Variant {
    std::optional<qint64> id;
    std::optional<qint64> productAttributeId; ///< "product_attribute_id"
    std::optional<QString> variant;
    std::optional<double> additionalPrice; ///< "additional_price": a number or a numeric text when read

    [[nodiscard]] static Variant fromJson(const nlohmann::ordered_json &json);
    /// Keys: id, product_attribute_id, variant, additional_price.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const Variant &, const Variant &) = default;
};

} // namespace brimvale
