/*
 * Holds the payment side of a sale: method keys and labels, the payment row in both directions,
 * its timestamp and the cash arithmetic. Stored keys are turned into methods by searching the same
 * function that writes them, so the two directions cannot drift apart. Money is rounded to whole
 * cents before it is compared or subtracted, and goes back to a double only in the result.
 */
#include "data/model/order_payment.h"

#include "data/model/json_fields.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"

#include <algorithm>
#include <cmath>

namespace brimvale {

using namespace json_fields;

// These strings are stored in payment rows, so changing one would leave existing rows with a key
// that paymentMethodOf no longer knows.
QString paymentMethodKey(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::Cash:
        return QStringLiteral("cash");
    case PaymentMethod::Card:
        return QStringLiteral("card");
    case PaymentMethod::Other:
        break;
    }
    return QStringLiteral("other");
}

std::optional<PaymentMethod> paymentMethodOf(const QString &key) {
    // A new method must be added to this list as well as to the switch above, or its stored key
    // would not be recognised. The match is exact, so "Cash" finds nothing.
    for (const PaymentMethod method : {PaymentMethod::Cash, PaymentMethod::Card, PaymentMethod::Other}) {
        if (paymentMethodKey(method) == key)
            return method;
    }
    return std::nullopt;
}

QString paymentMethodLabel(const std::optional<QString> &key) {
    if (!key)
        return getTranslated(QStringLiteral("payment_not_recorded"));
    // Missing and unknown are kept apart: no key at all reads as not recorded, while a key that is
    // not recognised is shown as another method.
    switch (paymentMethodOf(*key).value_or(PaymentMethod::Other)) {
    case PaymentMethod::Cash:
        return getTranslated(QStringLiteral("pay_cash"));
    case PaymentMethod::Card:
        return getTranslated(QStringLiteral("pay_card"));
    case PaymentMethod::Other:
        break;
    }
    return getTranslated(QStringLiteral("pay_other"));
}

QString OrderPayment::receiptNumberText() const {
    // Six is the least width, not a limit: 8 gives "000008" and 1234567 is shown in full.
    return receiptNumber ? QStringLiteral("%1").arg(*receiptNumber, 6, 10, QLatin1Char('0')) : QString();
}

OrderPayment OrderPayment::fromJson(const nlohmann::ordered_json &row) {
    const FieldReader in("OrderPayment", row);
    OrderPayment payment;
    // The order id ties the row to its sale, so it alone is required. The method stays as raw
    // text, which lets an unknown key survive reading and writing.
    payment.orderId = in.requiredInt("order_id");
    payment.method = in.optText("method");
    payment.tendered = in.optNumber("tendered");
    payment.changeDue = in.optNumber("change_due");
    payment.receiptNumber = in.optInt("receipt_number");
    payment.createdAt = in.optText("created_at");
    payment.voidedAt = in.optText("voided_at");
    payment.voidReason = in.optText("void_reason");
    return payment;
}

nlohmann::ordered_json OrderPayment::toJson() const {
    Json out = Json::object();
    out["order_id"] = orderId;
    out["method"] = orNull(method);
    out["tendered"] = orNull(tendered);
    out["change_due"] = orNull(changeDue);
    out["receipt_number"] = orNull(receiptNumber);
    out["created_at"] = orNull(createdAt);
    out["voided_at"] = orNull(voidedAt);
    out["void_reason"] = orNull(voidReason);
    return out;
}

QString paymentTimestamp(const QDateTime &moment) {
    const int offset = moment.offsetFromUtc();
    // The sign is taken off before dividing and added back from the offset itself. An offset of
    // -12600 seconds gives 210 minutes, written as "-03:30"; dividing the negative value would put
    // a minus into both parts.
    const int minutes = std::abs(offset) / 60;
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Rounding is needed because a decimal amount is rarely exact in a double: 0.29 * 100 is slightly
// below 29, and cutting it off would give 28.
qint64 Tender::cents(double amount) { return std::llround(amount * 100.0); }

std::vector<double> Tender::quickAmounts(double total) {
    // A negative total is offered as 0, followed by 5, 10, 20 and 50.
    const qint64 exact = std::max<qint64>(0, cents(total));
    std::vector<qint64> amounts{exact};
    for (const qint64 step : {500, 1000, 2000, 5000}) {
        // For 12.30 this is 1230 cents: step 500 gives 1500, 1000 gives 2000, 2000 gives 2000
        // again and is skipped, and 5000 gives 5000. The offers are 12.30, 15, 20 and 50. A total
        // of exactly 10.00 moves on to 15.
        const qint64 next = (exact / step + 1) * step; // strictly above the total
        if (std::find(amounts.begin(), amounts.end(), next) == amounts.end())
            amounts.push_back(next);
    }
    std::sort(amounts.begin(), amounts.end());
    std::vector<double> out;
    out.reserve(amounts.size());
    for (const qint64 amount : amounts)
        out.push_back(double(amount) / 100.0);
    return out;
}

Tender::Settlement Tender::settle(PaymentMethod method, double total, std::optional<double> tendered) {
    const qint64 due = cents(total);
    // A tendered amount passed with a card is ignored, so the result shows the amount due and no
    // change.
    if (method != PaymentMethod::Cash || !tendered)
        return {true, double(due) / 100.0, 0, {}};
    const qint64 given = cents(*tendered);
    // Due 12.30 and given 12.00 compares 1230 with 1200 and is refused. An infinite or NaN amount
    // is refused too, and the message then shows it as 0.
    if (!std::isfinite(*tendered) || given < due) {
        return {false, *tendered, 0,
                getTranslated(QStringLiteral("tender_too_little"))
                    .arg(PriceConverter::convertPrice(std::isfinite(*tendered) ? double(given) / 100.0 : 0),
                         PriceConverter::convertPrice(double(due) / 100.0))};
    }
    // The change is subtracted in cents: 20.00 given for 12.30 is 2000 - 1230 = 770, returned as
    // 7.70.
    return {true, double(given) / 100.0, double(given - due) / 100.0, {}};
}

} // namespace brimvale
