#pragma once

#include <QString>

namespace brimvale {

struct ProductModel;

// The money rules of the counter, side by side: the unit price after the
// product's discount, the discount of a whole cart line, the discount stored
// with an order line, the tax of a unit, and the one way an amount is written.
// The three discount rules read the type differently on purpose (other types:
// no discount / a percentage / no discount); tst_pricing holds them in one table.

/// Price rules of the sales screens.
struct PriceConverter {
    /// The unit price after the product's own discount ("amount": price −
    /// discount; "percent": price − discount ÷ 100 × price; other types: price),
    /// rounded to two decimals through Helpers::formatTextWithNum.
    [[nodiscard]] static double convertWithDiscount(const QString &discountType, double price, double discount);
    /// Money as every screen and receipt shows it: the currency sign, then
    /// Helpers::formatTextWithNum of the amount's text form ("£8.50", "£12").
    [[nodiscard]] static QString convertPrice(double amount);
    /// Money on the screens of the till's own tools (the tender, held orders,
    /// the day report): always two decimals ("£12.00", "-£1.50"), rounded to
    /// the cent half away from zero.
    [[nodiscard]] static QString money(double amount);
    /// The same for an amount that arrives as text ("1.50" → "£1.50").
    [[nodiscard]] static QString convertPriceText(const QString &amount);

    /// The sign in front of every amount: "£" unless the counter chose another.
    static constexpr const char16_t *kDefaultCurrencySign = u"£";
    [[nodiscard]] static QString currencySign();
    static void setCurrencySign(const QString &sign);
};

/// The discount of a whole line: discount × quantity for "amount", for any
/// other type price × discount ÷ 100 × quantity. Not rounded.
[[nodiscard]] double calculateDiscount(double price, double discount, const QString &discountType, qint64 quantity);

/// The discount stored with an order line: one unit's discount, an amount
/// as it is, a percentage of the price, none for another type; a missing
/// discount is none and a missing type counts as an amount. Never more than
/// the price.
[[nodiscard]] double storedUnitDiscount(const ProductModel &product);

/// Tax of one unit: tax ÷ 100 × price (undiscounted), rounded to two decimals
/// through Helpers::formatTextWithNum. A missing price or tax counts as 0.
[[nodiscard]] double taxOfOneUnit(const ProductModel &product);

/// A number read back from a display text; 0 when the text is no number.
[[nodiscard]] double readNumber(const QString &text);

} // namespace brimvale
