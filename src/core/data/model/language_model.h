#pragma once

#include <QString>

namespace brimvale {

/// One offered language.
struct LanguageModel {
    QString languageCode;
    QString countryCode;
    /// The language's name in itself ("Deutsch"), as the picker lists it.
    QString name;
    friend bool operator==(const LanguageModel &, const LanguageModel &) = default;
};

} // namespace brimvale
