#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace brimvale {

/// Settings of every HTTP connection the app opens: normal certificate
/// verification against the system's authorities. Extra authorities chosen
/// for the back-end are trusted for the back-end's origin only, request by
/// request; they never reach the process-wide default.
class HttpConnectionSettings final {
public:
    /// Installs normal verification with the system's authorities as the
    /// default of every connection made from now on.
    static void install();
    [[nodiscard]] static bool isInstalled();

    /// Trusts `authorities` besides the system's for requests to `origin`
    /// (as originOf gives it) from now on, replacing what was trusted
    /// before; none trusts the system's authorities only.
    static void trustForOrigin(const QString &origin, const QList<QSslCertificate> &authorities);
    [[nodiscard]] static bool hasExtraAuthoritiesFor(const QUrl &url);
    /// The extra authorities of `url`'s origin (none for any other origin).
    [[nodiscard]] static QList<QSslCertificate> extraAuthoritiesFor(const QUrl &url);
    /// The settings of a connection to `url`: the system's authorities and
    /// the extra ones of its origin.
    [[nodiscard]] static QSslConfiguration configurationFor(const QUrl &url);
    /// The settings of a connection that also trusts `extra`.
    [[nodiscard]] static QSslConfiguration configurationWith(const QList<QSslCertificate> &extra);

    /// The certificates of a PEM text (none when it holds none).
    [[nodiscard]] static QList<QSslCertificate> certificatesOf(const QByteArray &pem);

    /// "scheme://host:port" with the scheme's default port filled in; "" for
    /// a URL without scheme or host.
    [[nodiscard]] static QString originOf(const QUrl &url);
    /// Plain http is allowed only towards loopback hosts.
    [[nodiscard]] static bool isAllowedUrl(const QString &url);
};

} // namespace brimvale
