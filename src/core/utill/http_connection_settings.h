#pragma once

#include <QSslConfiguration>
#include <QString>

namespace brimvale {

/// Process-wide settings of every HTTP connection the app opens: normal
/// certificate verification, optionally trusting extra CAs from a PEM file.
class HttpConnectionSettings final {
public:
    /// Installs the settings as the default of every connection made from now
    /// on. Returns false (and installs nothing extra) when `caFile` is given
    /// but holds no readable certificate.
    /// Installing again replaces the extra CAs of the last install.
    static bool install(const QString &caFile = {});
    /// The settings of a connection that also trusts the CAs in `caFile`
    /// (none for ""), without installing them. `ok` tells whether the file
    /// held a certificate.
    [[nodiscard]] static QSslConfiguration configurationWith(const QString &caFile, bool *ok = nullptr);
    [[nodiscard]] static bool isInstalled();
    /// Plain http is allowed only towards loopback hosts.
    [[nodiscard]] static bool isAllowedUrl(const QString &url);
};

} // namespace brimvale
