#include "helpers.h"

#include "utill/color_resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

namespace brimvale {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

/// The decimal `whole`.`fraction` rounded half away from zero to hundredths:
/// the digits of the rounded value × 100.
std::string roundedHundredths(std::string_view whole, std::string_view fraction) {
    std::string digits(whole);
    digits.append(fraction.substr(0, 2));
    digits.append(2 - std::min<size_t>(fraction.size(), 2), '0');
    if (fraction.size() > 2 && fraction[2] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    return digits;
}

/// The value × 100 in `digits` written with two decimals.
std::string withTwoDecimals(bool negative, std::string digits) {
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    std::string out = negative ? "-" : "";
    out.append(digits, 0, digits.size() - 2);
    out += '.';
    out.append(digits, digits.size() - 2, 2);
    return out;
}

/// `value` rounded to two decimals, half away from zero, on the exact binary value.
std::string fixedTwo(double value) {
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits; // the rounded value × 100, in decimal
    if (magnitude * 100 < 0x1p52) {
        // Hundredths below 2^52: find k with k <= |v|·100 < k + 1 exactly (fma
        // gives the sign of the exact difference), then compare with k + ½,
        // which a double holds exactly only while k is below 2^52.
        double k = std::floor(magnitude * 100);
        if (std::fma(magnitude, 100.0, -k) < 0)
            k -= 1;
        else if (std::fma(magnitude, 100.0, -(k + 1)) >= 0)
            k += 1;
        const bool up = std::fma(magnitude, 100.0, -(k + 0.5)) >= 0; // a tie goes away from zero
        digits = std::to_string(static_cast<long long>(k) + (up ? 1 : 0));
    } else {
        // Forty decimals hold the exact tail far enough to tell a true half
        // from values just above or below it.
        // to_chars, unlike printf, ignores the C locale's decimal separator.
        char buf[512];
        const auto written = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 40);
        const std::string_view text(buf, size_t(written.ptr - buf));
        const auto dot = text.find('.');
        digits = roundedHundredths(text.substr(0, dot), text.substr(dot + 1));
    }
    return withTwoDecimals(negative, std::move(digits));
}

std::string roundNumber(std::string_view number) {
    if (number.ends_with(".00") || number.ends_with(".0"))
        return std::string(number.substr(0, number.find('.')));
    const auto point = number.find('.');
    if (point == std::string_view::npos)
        return std::string(number);
    // from_chars reads "." whatever the C locale says (Qt sets it from the
    // environment, and strtod would stop at the point under a comma locale).
    double value = 0;
    const char *first = number.data() + (number.front() == '+' ? 1 : 0);
    const auto read = std::from_chars(first, number.data() + number.size(), value);
    if (read.ec == std::errc())
        return fixedTwo(value);
    // Beyond the range of a double there is no binary value to round: the
    // digits of the text are rounded instead.
    const bool negative = number.front() == '-';
    std::string_view whole = number.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size() - 1));
    return withTwoDecimals(negative, roundedHundredths(whole, number.substr(point + 1)));
}

} // namespace

std::string Helpers::formatTextWithNum(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    size_t i = 0;
    while (i < text.size()) {
        const bool signedStart = text[i] == '-' && i + 1 < text.size() && isDigit(text[i + 1]);
        if (!signedStart && !isDigit(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i + (signedStart ? 1 : 0);
        while (end < text.size() && isDigit(text[end]))
            ++end;
        if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
            ++end;
            while (end < text.size() && isDigit(text[end]))
                ++end;
        }
        out += roundNumber(text.substr(i, end - i));
        i = end;
    }
    for (size_t k = 0; k < out.size(); ++k)
        if ((k == 0 || out[k - 1] == ' ') && isWordChar(out[k]))
            out[k] = char(std::toupper(static_cast<unsigned char>(out[k])));
    return out;
}

QString Helpers::formatTextWithNum(const QString &text) {
    return QString::fromStdString(formatTextWithNum(std::string_view(text.toStdString())));
}

qint64 Helpers::generateUniqueId() {
    static std::mt19937 engine{std::random_device{}()};
    std::array<int, 10> digits{};
    std::iota(digits.begin(), digits.end(), 0);
    std::shuffle(digits.begin(), digits.end(), engine);
    return digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
}

QString Helpers::formatTextStatus(const QString &status) {
    QString out = status;
    out.replace(QLatin1Char('_'), QLatin1Char(' '));
    for (qsizetype k = 0; k < out.size(); ++k) {
        const QChar c = out.at(k);
        if ((k == 0 || out.at(k - 1) == QLatin1Char(' ')) && c.unicode() < 128 && isWordChar(char(c.unicode())))
            out[k] = c.toUpper();
    }
    return out;
}

QColor Helpers::statusColor(bool darkTheme, const QString &status) {
    static const QStringList amber{QStringLiteral("in_progress"), QStringLiteral("pending"), QStringLiteral("processing")};
    static const QStringList primary{QStringLiteral("escalated"), QStringLiteral("confirmed"),
                                     QStringLiteral("out_for_delivery")};
    static const QStringList green{QStringLiteral("resolved"), QStringLiteral("available"), QStringLiteral("delivered")};
    static const QStringList red{QStringLiteral("cancelled"), QStringLiteral("reserved"), QStringLiteral("canceled"),
                                 QStringLiteral("returned")};
    if (amber.contains(status))
        return QColor::fromRgba(0xFFD5967F);
    if (primary.contains(status))
        return ColorResources::getPrimaryColor(darkTheme);
    if (green.contains(status))
        return QColor::fromRgba(0xFF4CAF50);
    if (status == QLatin1String("occupied"))
        return QColor::fromRgba(0xFFFF9800);
    if (red.contains(status))
        return QColor::fromRgba(0xFFF44336);
    return QColor::fromRgba(0xFF9E9E9E);
}

} // namespace brimvale
