/*
 * Gives the app's shared strings as compile-time constants, which need no construction at
 * start-up, while the language list is built on demand because its entries are made from Qt
 * strings.
 */
#pragma once

#include "data/model/language_model.h"

#include <QList>

namespace brimvale {

struct AppConstants {
    static constexpr const char *kAppName = "Brimvale";
    static constexpr const char *kTheme = "theme";
    static constexpr const char *kLanguageCode = "language_code";
    static constexpr const char *kCountryCode = "country_code";
    static constexpr const char *kBoxName = "myBox";
    static constexpr const char *kMethodChannel = "com.example.brimvale_pos_system";

    /// The languages the app offers.
    [[nodiscard]] static const QList<LanguageModel> &languages();
};

} // namespace brimvale
