#pragma once

#include <QString>

namespace brimvale {

/// The back-end's base URL: the command line's choice, else the environment
/// variable BRIMVALE_API_BASE_URL, else the address kept in the counter's
/// settings, else the build's setting.
struct ApiBaseUrl {
    [[nodiscard]] static QString get();
    static void setOverride(const QString &url);
    /// The address the settings keep ("" for none).
    static void setStored(const QString &url);
    [[nodiscard]] static QString stored();
    /// Whether the command line or the environment chose the address, so a
    /// stored one is not in force.
    [[nodiscard]] static bool overridden();
    [[nodiscard]] static QString buildSetting();
    /// The environment's BRIMVALE_API_BASE_URL when it breaks the rule the
    /// command line's address obeys (https, or http to a loopback host);
    /// "" when it is unset, allowed, or not in force (the command line chose).
    [[nodiscard]] static QString refusedEnvironmentUrl();
};

} // namespace brimvale
