/*
 * Turns amounts into the JSON numbers and text forms of the API, and parses JSON text without
 * throwing.
 */
#include "backend_json.h"

#include <cmath>

namespace brimvale::backend {

Json catalogueNumber(double value) {
    // Below 1e15 a double holds whole numbers exactly and the cast fits qint64; NaN and infinity
    // fail the first test.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return Json(static_cast<qint64>(value));
    return Json(value);
}

QString amountText(double value) {
    QString out = QString::number(value, 'g', 15);
    // 3.0 prints as "3" and gains ".0"; 1e20 prints as "1e+20" and stays as it is.
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')))
        out += QStringLiteral(".0");
    return out;
}

QString moneyText(double value) {
    return QString::number(value, 'f', 2);
}

double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

Json parseOrNull(const QByteArray &body) {
    Json out = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    return out.is_discarded() ? Json(nullptr) : out;
}

} // namespace brimvale::backend
