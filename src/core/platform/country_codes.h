#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace brimvale {

/// A country of the calling-code picker.
struct Country {
    QString code;     ///< Two-letter region code, "GB".
    QString name;     ///< English name, "United Kingdom".
    QString dialCode; ///< Calling code with its plus, "+44".

    friend bool operator==(const Country &, const Country &) = default;
};

/// The countries a phone number can belong to: every region libphonenumber
/// has metadata for, named in English by ICU.
class CountryCodes final {
public:
    /// Every region libphonenumber knows, with its calling code, sorted by
    /// English name (case-insensitive). Built once, at the first call.
    [[nodiscard]] static const std::vector<Country> &all();
    /// The first country of all() whose two-letter code or name equals
    /// `selection` ignoring case, or whose dial code equals it ("+44"; the
    /// plus may be left out); none otherwise.
    [[nodiscard]] static std::optional<Country> select(const QString &selection);
    /// Countries whose name, code or dial code contains `search`
    /// (case-insensitive, so "king" finds the United Kingdom and "+49" or
    /// "49" finds Germany), in all() order. A blank search gives all().
    [[nodiscard]] static std::vector<Country> search(const QString &search);
};

} // namespace brimvale
