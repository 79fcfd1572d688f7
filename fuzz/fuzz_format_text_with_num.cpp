// Helpers::formatTextWithNum on arbitrary text, checked against what it
// promises rather than against a copy of it: the text between the numbers is
// kept, only word characters at the start or after a blank may change, and
// only to upper case; a number "-?\d+(\.\d+)?" ending in ".0" or ".00" loses
// its fraction, a whole number stays, any other number becomes the nearest
// value with two decimals. On UTF-8 the QString overload must give the same
// text as the std::string one.

#include "data/helper/helpers.h"
#include "fuzz_support.h"

#include <QString>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace brimvale;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isDigit(c) || std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

std::string quoted(std::string_view in, std::string_view out) {
    return "\"" + std::string(in) + "\" became \"" + std::string(out) + "\"";
}

/// Length of the number "-?\d+(\.\d+)?" at the start of `text`, or 0.
size_t numberAt(std::string_view text) {
    size_t end = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digitsFrom = end;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    if (end == digitsFrom)
        return 0;
    if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
        end += 2;
        while (end < text.size() && isDigit(text[end]))
            ++end;
    }
    return end;
}

/// Length of "-?\d+\.\d\d" at the start of `text`, or 0.
size_t twoDecimalsAt(std::string_view text) {
    size_t end = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digitsFrom = end;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    if (end == digitsFrom || end + 3 > text.size() || text[end] != '.' || !isDigit(text[end + 1]) ||
        !isDigit(text[end + 2]))
        return 0;
    return end + 3;
}

double valueOf(std::string_view number) {
    return std::strtod(std::string(number).c_str(), nullptr);
}

void checkAgainstPromise(std::string_view in, std::string_view out) {
    size_t i = 0; // in `in`
    size_t k = 0; // in `out`
    while (i < in.size()) {
        const size_t length = numberAt(in.substr(i));
        if (length == 0) {
            FUZZ_CHECK(k < out.size(), quoted(in, out) + ": text is missing");
            const char c = in[i];
            const char shown = out[k];
            const bool wordStart = (k == 0 || out[k - 1] == ' ') && isWordChar(c);
            const char expected = wordStart ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            FUZZ_CHECK(shown == expected, quoted(in, out) + ": at byte " + std::to_string(k));
            ++i, ++k;
            continue;
        }
        const std::string_view number = in.substr(i, length);
        const size_t point = number.find('.');
        std::string_view expected;
        if (point == std::string_view::npos)
            expected = number;
        else if (number.ends_with(".0") || number.ends_with(".00"))
            expected = number.substr(0, point);
        if (!expected.empty()) {
            FUZZ_CHECK(out.substr(k, expected.size()) == expected,
                       quoted(in, out) + ": \"" + std::string(number) + "\" should read \"" +
                           std::string(expected) + "\"");
            k += expected.size();
        } else {
            const size_t shownLength = twoDecimalsAt(out.substr(k));
            FUZZ_CHECK(shownLength > 0,
                       quoted(in, out) + ": \"" + std::string(number) + "\" is not shown with two decimals");
            const std::string_view shown = out.substr(k, shownLength);
            FUZZ_CHECK((number[0] == '-') == (shown[0] == '-'),
                       quoted(in, out) + ": sign of \"" + std::string(number) + "\"");
            const double value = valueOf(number);
            const double rounded = valueOf(shown);
            if (std::isinf(value)) {
                FUZZ_CHECK(rounded == value, quoted(in, out) + ": \"" + std::string(number) + "\" became \"" +
                                                 std::string(shown) + "\"");
            } else {
                // Within half a hundredth, allowing for the rounding of the two reads.
                const double slack = 0.005 * (1 + 1e-9) + std::fabs(value) * 4e-16;
                FUZZ_CHECK(std::fabs(rounded - value) <= slack, quoted(in, out) + ": \"" +
                                                                    std::string(number) + "\" rounded to \"" +
                                                                    std::string(shown) + "\"");
            }
            k += shownLength;
        }
        i += length;
    }
    FUZZ_CHECK(k == out.size(), quoted(in, out) + ": trailing text");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char *>(data), size);
    const std::string out = Helpers::formatTextWithNum(in);
    checkAgainstPromise(in, out);

    if (fuzz::isUtf8(in)) {
        const QString viaQt = Helpers::formatTextWithNum(QString::fromUtf8(in.data(), qsizetype(in.size())));
        FUZZ_CHECK(viaQt.toStdString() == out,
                   quoted(in, out) + " but the QString overload gave \"" + viaQt.toStdString() + "\"");
    }
    return 0;
}
