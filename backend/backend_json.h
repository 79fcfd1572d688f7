#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale::backend {

using Json = nlohmann::ordered_json;

[[nodiscard]] inline Json text(const QString &value) {
    return value.toStdString();
}

[[nodiscard]] inline Json textOrNull(const std::optional<QString> &value) {
    return value ? text(*value) : Json(nullptr);
}

[[nodiscard]] inline Json realOrNull(const std::optional<double> &value) {
    return value ? Json(*value) : Json(nullptr);
}

[[nodiscard]] inline QString qtext(const Json &value) {
    return QString::fromStdString(value.get<std::string>());
}

/// A price as the catalogue sends it: whole amounts as JSON integers (10),
/// others as reals (8.5).
[[nodiscard]] Json catalogueNumber(double value);

/// The short text form of an amount: "3.0", "4.5", "0.85".
[[nodiscard]] QString amountText(double value);

/// An amount with two decimals: "4.00", "1.50".
[[nodiscard]] QString moneyText(double value);

/// Rounds to cents.
[[nodiscard]] double cents(double value);

/// Decodes JSON text; a value of JSON null when the text is not JSON.
[[nodiscard]] Json parseOrNull(const QByteArray &body);

} // namespace brimvale::backend
