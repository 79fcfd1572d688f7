#pragma once

#include <QString>

namespace brimvale {

/// The back-end's base URL: the command line's choice, else the environment
/// variable BRIMVALE_API_BASE_URL, else the build's setting.
struct ApiBaseUrl {
    [[nodiscard]] static QString get();
    static void setOverride(const QString &url);
    [[nodiscard]] static QString buildSetting();
};

} // namespace brimvale
