#include "price_converter.h"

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
    if (discountType == QLatin1String("amount"))
        result = price - discount;
    else if (discountType == QLatin1String("percent"))
        result = price - (discount / 100) * price;
    return roundedForDisplay(result);
}

QString PriceConverter::convertPrice(double amount) {
    return QStringLiteral("£") + QString::fromStdString(Helpers::formatTextWithNum(numberText(amount)));
}

double calculateDiscount(double price, double discount, const QString &discountType, qint64 quantity) {
    if (discountType == QLatin1String("amount"))
        return discount * double(quantity);
    return price * discount / 100 * double(quantity);
}

double taxOfOneUnit(const ProductModel &product) {
    return roundedForDisplay((product.tax.value_or(0) / 100) * product.price.value_or(0));
}

} // namespace brimvale
