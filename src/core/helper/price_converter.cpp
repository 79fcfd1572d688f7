/*
 * Works out unit prices, discounts and tax for sales and writes amounts with a currency sign. Unit
 * prices and taxes are rounded by going through their display text and back, while line and stored
 * discounts stay unrounded. The sign is shared by the whole process, so changing it affects each
 * amount written afterwards.
 */
#include "price_converter.h"

#include <cmath>

#include "data/helper/helpers.h"
#include "data/helper/number_text.h"
#include "data/model/product_model.h"

namespace brimvale {

double readNumber(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

namespace {
double roundedForDisplay(double value) {
    return readNumber(QString::fromStdString(Helpers::formatTextWithNum(numberText(value))));
}
} // namespace

double PriceConverter::convertWithDiscount(const QString &discountType, double price, double discount) {
    double result = price;
    // With price 8, "percent" 25 gives 8 - 0.25 × 8 = 6; "amount" 10 gives -2, which is raised to
    // 0 below.
    if (discountType == QLatin1String("amount"))
        result = price - discount;
    else if (discountType == QLatin1String("percent"))
        result = price - (discount / 100) * price;
    // A discount above the price sells the product for nothing, never below.
    if (result < 0 && price >= 0)
        result = 0;
    return roundedForDisplay(result);
}

namespace {
QString &sign() {
    static QString value = QString::fromUtf16(PriceConverter::kDefaultCurrencySign);
    return value;
}
} // namespace

QString PriceConverter::currencySign() { return sign(); }

void PriceConverter::setCurrencySign(const QString &value) { sign() = value; }

QString PriceConverter::convertPrice(double amount) {
    return sign() + QString::fromStdString(Helpers::formatTextWithNum(numberText(amount)));
}

QString PriceConverter::money(double amount) {
    // llround has no defined result for NaN or infinity, so these are written as zero.
    if (!std::isfinite(amount))
        return sign() + QStringLiteral("0.00");
    // Counting absolute cents keeps the quotient and remainder positive: -1.5 becomes 150, then
    // "1.50", and the minus goes before the currency sign.
    const qint64 cents = std::llround(std::fabs(amount) * 100.0); // as the tender counts
    const QString digits = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero cents, such as -0.004, gets no minus.
    return (amount < 0 && cents > 0 ? QStringLiteral("-") : QString()) + sign() + digits;
}

QString PriceConverter::convertPriceText(const QString &amount) { return sign() + Helpers::formatTextWithNum(amount); }

double calculateDiscount(double price, double discount, const QString &discountType, qint64 quantity) {
    // A unit is never discounted by more than its price.
    const double ofOneUnit = discountType == QLatin1String("amount") ? discount : price * discount / 100;
    // For price 20, "amount" 30 and quantity 3 this returns 60, not 90. A negative price skips the
    // cap.
    if (price >= 0 && ofOneUnit > price)
        return price * double(quantity);
    if (discountType == QLatin1String("amount"))
        return discount * double(quantity);
    return price * discount / 100 * double(quantity);
}

double storedUnitDiscount(const ProductModel &product) {
    const double discount = product.discount.value_or(0.0);
    const double price = product.price.value_or(0.0);
    const QString type = product.discountType.value_or(QStringLiteral("amount"));
    double ofOneUnit = 0.0;
    if (type == QLatin1String("amount"))
        ofOneUnit = discount;
    else if (type == QLatin1String("percent"))
        ofOneUnit = discount / 100 * price;
    // A unit is never discounted by more than its price.
    return price >= 0 && ofOneUnit > price ? price : ofOneUnit;
}

double taxOfOneUnit(const ProductModel &product) {
    // Rounding happens per unit: 7.5 % of 3.30 is 0.2475, so 0.25 is returned before any quantity
    // is applied.
    return roundedForDisplay((product.tax.value_or(0) / 100) * product.price.value_or(0));
}

} // namespace brimvale
