#pragma once

#include "data/model/product_model.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

/// One order line, local (row of `order_details`) or from the server.
struct OrderDetailsModel {
    std::optional<qint64> id;
    std::optional<qint64> productId;          ///< "product_id"
    std::optional<qint64> orderId;            ///< "order_id"
    std::optional<ProductModel> productDetails; ///< "product_details": object, or JSON text in the local column
    std::optional<double> discountOnProduct;  ///< "discount_on_product"
    std::optional<qint64> quantity;
    std::optional<double> taxAmount;          ///< "tax_amount"
    std::optional<nlohmann::ordered_json> variants; ///< array of maps; JSON text in the local column
    std::optional<QString> variantsPrice;     ///< "variants_price"

    [[nodiscard]] static OrderDetailsModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const OrderDetailsModel &, const OrderDetailsModel &) = default;
};

/// One order, local (row of `orders`) or from the server's history.
struct OrderModel {
    std::optional<qint64> id;
    double orderAmount = 0;                   ///< "order_amount": always present after reading
    std::optional<QString> totalTaxAmount;    ///< "total_tax_amount"
    std::optional<QString> customerName;      ///< "customer_name"
    std::optional<QString> customerPhone;     ///< "customer_phone"
    std::optional<double> totalVariantAmount; ///< "total_variant_amount"
    std::optional<QString> orderDate;         ///< "order_date": "yyyy-MM-dd HH:mm:ss" local time
    qint64 isSynced = 0;                      ///< "is_synced"
    std::optional<qint64> detailsCount;       ///< "details_count"
    std::optional<QString> createdAt;         ///< "created_at"
    std::optional<std::vector<OrderDetailsModel>> details;
    /// "voided_at": when the back office was told the sale was voided
    /// (history orders of a back-end that takes voids); absent otherwise.
    std::optional<QString> voidedAt;

    [[nodiscard]] static OrderModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const OrderModel &, const OrderModel &) = default;
};

/// One bill row from the server.
struct BillModel {
    std::optional<qint64> orderId;            ///< "order_id"
    double orderAmount = 0;                   ///< "order_amount": always present after reading
    std::optional<QString> totalTaxAmount;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<double> totalVariantAmount;
    std::optional<qint64> detailsCount;
    std::optional<QString> createdAt;

    [[nodiscard]] static BillModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const BillModel &, const BillModel &) = default;
};

/// One page of history orders.
struct OrderBody {
    std::optional<qint64> totalSize; ///< "total_size"
    std::optional<QString> limit;    ///< a number is turned into its text
    std::optional<QString> offset;   ///< the page number this page answers
    std::optional<std::vector<OrderModel>> orders;

    [[nodiscard]] static OrderBody fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const OrderBody &, const OrderBody &) = default;
};

/// One page of bills.
struct BillBody {
    std::optional<qint64> totalSize;
    std::optional<QString> limit;
    std::optional<QString> offset;
    std::optional<std::vector<BillModel>> bills;

    [[nodiscard]] static BillBody fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const BillBody &, const BillBody &) = default;
};

} // namespace brimvale
