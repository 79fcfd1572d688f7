#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

/// How a counter sale was paid.
enum class PaymentMethod { Cash, Card, Other };

/// The stored key of a method ("cash", "card", "other").
[[nodiscard]] QString paymentMethodKey(PaymentMethod method);
/// The method of a stored key; none for anything else.
[[nodiscard]] std::optional<PaymentMethod> paymentMethodOf(const QString &key);
/// The words a receipt and the report use ("Cash", "Card", "Other").
[[nodiscard]] QString paymentMethodLabel(const std::optional<QString> &key);

/// The payment of one local order (a row of the counter's own table
/// `order_payments`): its method, cash tendered and change, the receipt
/// number, when it was paid (ISO 8601 with the zone's offset), and whether
/// and why it was voided. Orders written before payments were kept have no
/// such row; they read as a payment with nothing but the order id.
struct OrderPayment {
    qint64 orderId = 0;
    std::optional<QString> method;
    std::optional<double> tendered;
    std::optional<double> changeDue;
    std::optional<qint64> receiptNumber;
    std::optional<QString> createdAt;
    std::optional<QString> voidedAt;
    std::optional<QString> voidReason;

    [[nodiscard]] bool isVoided() const { return voidedAt.has_value(); }
    /// The receipt number as every screen and print shows it ("000008");
    /// empty when the sale has none.
    [[nodiscard]] QString receiptNumberText() const;

    /// Reads a row; throws RecordError for a wrongly typed column.
    [[nodiscard]] static OrderPayment fromJson(const nlohmann::ordered_json &row);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const OrderPayment &, const OrderPayment &) = default;
};

/// A moment as the payments table keeps it: local time with the zone's offset.
[[nodiscard]] QString paymentTimestamp(const QDateTime &moment);

/// The cash rules of the checkout. Amounts are compared in whole cents.
struct Tender {
    /// Whole cents of an amount, rounded half away from zero.
    [[nodiscard]] static qint64 cents(double amount);
    /// The quick amounts offered for a total: the exact amount, then the next
    /// multiple of 5, 10, 20 and 50 above it, ascending and without repeats.
    [[nodiscard]] static std::vector<double> quickAmounts(double total);

    struct Settlement {
        bool accepted = false;
        double tendered = 0;
        double change = 0;
        /// Why it was refused.
        QString error;
    };
    /// Settles `total` paid by `method`. Cash takes `tendered` (none: the
    /// exact amount) and refuses less than the total; a card or another
    /// method takes the exact amount and gives no change.
    [[nodiscard]] static Settlement settle(PaymentMethod method, double total, std::optional<double> tendered);
};

} // namespace brimvale
