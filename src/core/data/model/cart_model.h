#pragma once

#include "data/model/product_model.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

/// One chosen variant of a selection entry.
struct ChosenVariant {
    QString variant;
    double additionalPrice = 0; ///< "additional_price", always written with a fractional part

    friend bool operator==(const ChosenVariant &, const ChosenVariant &) = default;
};

/// One attribute's chosen variants, in the order they were chosen.
struct SelectionEntry {
    QString attributeName; ///< "attribute_name"
    std::vector<ChosenVariant> selectedVariants; ///< "selected_variants"

    friend bool operator==(const SelectionEntry &, const SelectionEntry &) = default;
};

/// The selection list as JSON: [{"attribute_name": …, "selected_variants": [{"variant": …, "additional_price": 2.0}]}].
[[nodiscard]] nlohmann::ordered_json selectionToJson(const std::vector<SelectionEntry> &entries);
/// Reads a selection list; integers are accepted as prices. Throws RecordError.
[[nodiscard]] std::vector<SelectionEntry> selectionFromJson(const nlohmann::ordered_json &json);

/// One line of the cart.
struct CartModel {
    qint64 id = 0;
    QString productId;               ///< "product_id": the product's id as decimal text
    QString variantsPrice = QStringLiteral("0.0"); ///< "variants_price": text form of the line's extras
    qint64 quantity = 1;
    double taxAmount = 0;            ///< "tax_amount": tax of one unit
    std::vector<SelectionEntry> variants;
    ProductModel product;
    /// The cashier's note on the line ("no onions"); empty when none. Kept
    /// with the working cart and stored with the order in order_notes.
    QString note;

    /// Keys: id, product_id, variants_price, quantity, tax_amount, product, variants
    /// ("variants" as the JSON text of the selection list). The note is not
    /// part of it (this is the form the log shows).
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const CartModel &, const CartModel &) = default;
};

} // namespace brimvale
