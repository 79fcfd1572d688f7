/*
 * Builds TLS configurations that verify the peer against the system's authorities, and adds extra
 * authorities for a single trusted origin. That origin and its authorities are process-wide and
 * are set as a pair. install() changes Qt's default, whereas configurationFor() returns a
 * configuration that takes effect only where the caller sets it on a request.
 */
#include "http_connection_settings.h"

#include "logging.h"

#include <QHostAddress>

namespace brimvale {

namespace {
bool g_installed = false;
/// The back-end's origin and the authorities chosen for it.
QString g_trustedOrigin;
QList<QSslCertificate> g_extraAuthorities;

/// The system's settings as they were before the first install.
const QSslConfiguration &systemConfiguration() {
    // Captured on the first call, which install() makes before it replaces the default; later
    // calls start from this same base, so nothing accumulates.
    static const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    return system;
}
} // namespace

void HttpConnectionSettings::install() {
    QSslConfiguration config = systemConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(config);
    g_installed = true;
}

bool HttpConnectionSettings::isInstalled() { return g_installed; }

void HttpConnectionSettings::trustForOrigin(const QString &origin, const QList<QSslCertificate> &authorities) {
    // No authorities clears the origin, and an empty origin clears the authorities, so testing the
    // origin is enough to know whether extra trust exists.
    g_trustedOrigin = authorities.isEmpty() ? QString() : origin;
    g_extraAuthorities = g_trustedOrigin.isEmpty() ? QList<QSslCertificate>() : authorities;
}

bool HttpConnectionSettings::hasExtraAuthoritiesFor(const QUrl &url) {
    // A URL without a host has the origin "", which would equal the cleared state if emptiness
    // were not tested first.
    return !g_trustedOrigin.isEmpty() && originOf(url) == g_trustedOrigin;
}

QList<QSslCertificate> HttpConnectionSettings::extraAuthoritiesFor(const QUrl &url) {
    return hasExtraAuthoritiesFor(url) ? g_extraAuthorities : QList<QSslCertificate>();
}

QSslConfiguration HttpConnectionSettings::configurationFor(const QUrl &url) {
    return configurationWith(extraAuthoritiesFor(url));
}

QSslConfiguration HttpConnectionSettings::configurationWith(const QList<QSslCertificate> &extra) {
    QSslConfiguration config = systemConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Adds to the system's authorities rather than replacing them, so publicly issued certificates
    // keep working.
    if (!extra.isEmpty())
        config.addCaCertificates(extra);
    return config;
}

QList<QSslCertificate> HttpConnectionSettings::certificatesOf(const QByteArray &pem) {
    QList<QSslCertificate> certificates;
    for (const QSslCertificate &certificate : QSslCertificate::fromData(pem, QSsl::Pem))
        if (!certificate.isNull())
            certificates.append(certificate);
    return certificates;
}

QString HttpConnectionSettings::originOf(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() || url.host().isEmpty())
        return {};
    // An https URL for host h ends in "h:443" whether or not it names the port, so both spellings
    // compare equal; an unknown scheme without a port gets -1.
    const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

bool HttpConnectionSettings::isAllowedUrl(const QString &url) {
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    if (parsed.scheme() != QLatin1String("http"))
        return false;
    const QString host = parsed.host();
    // Accepted by name, because QHostAddress parses numeric addresses only and would be null for
    // it. No name is looked up here, so another name that resolves to a loopback address is
    // refused.
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace brimvale
