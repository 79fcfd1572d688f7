#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <string>

namespace brimvale {

/// The text form of a number: the shortest decimal that reads back as the
/// same double, with ".0" on whole values, in plain notation for
/// 1e-6 <= |x| < 1e21 and in exponent notation outside ("1e-7", "1e+21").
[[nodiscard]] std::string numberText(double value);
[[nodiscard]] QString numberQText(double value);

/// The text of a JSON value as the app shows it: texts unchanged, integers in
/// decimal, reals in their text form, other values as JSON.
[[nodiscard]] std::string jsonValueText(const nlohmann::ordered_json &value);

} // namespace brimvale
