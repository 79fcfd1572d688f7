#pragma once

#include <QString>

namespace brimvale {

/// One offered language.
struct LanguageModel {
    QString languageCode;
    QString countryCode;
    friend bool operator==(const LanguageModel &, const LanguageModel &) = default;
};

} // namespace brimvale
