/*
 * Turns doubles and JSON values into display text. numberText takes the digits and exponent from
 * std::to_chars and places the decimal point itself; numberQText wraps it, and jsonValueText uses
 * it for a top-level real.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace brimvale {

std::string numberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Zero is below 1e-6, so without this case it would come out as "0e+0".
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and the decimal exponent, from the scientific form.
    char buf[64];
    // The longest double takes 24 characters here, so the buffer cannot run out.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);

    std::string out = negative ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        // 1234.5 arrives as "1.2345e+03": digits "12345", exponent 3, so the point goes after four
        // digits.
        const int pointAt = exponent + 1; // digits before the decimal point
        if (pointAt <= 0) {
            out += "0.";
            // 0.00015 has digits "15" and pointAt -3, so three zeros come first.
            out.append(size_t(-pointAt), '0');
            out += digits;
        } else if (size_t(pointAt) >= digits.size()) {
            out += digits;
            // 1500 has digits "15" and pointAt 4: two zeros fill it to "1500.0".
            out.append(size_t(pointAt) - digits.size(), '0');
            out += ".0";
        } else {
            out += digits.substr(0, size_t(pointAt));
            out += '.';
            out += digits.substr(size_t(pointAt));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    // Rebuilt from the integer because to_chars pads the exponent to two digits: "1e-07" becomes
    // "1e-7".
    out += std::to_string(std::abs(exponent));
    return out;
}

QString numberQText(double value) { return QString::fromStdString(numberText(value)); }

std::string jsonValueText(const nlohmann::ordered_json &value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_float())
        return numberText(value.get<double>());
    // Reals nested in an array or object are written by the JSON library, not by numberText.
    return value.dump();
}

} // namespace brimvale
