#include "http_connection_settings.h"

#include "logging.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace brimvale {

namespace {
bool g_installed = false;

/// The system's settings as they were before the first install, so a later
/// install starts again from them.
const QSslConfiguration &systemConfiguration() {
    static const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    return system;
}
} // namespace

QSslConfiguration HttpConnectionSettings::configurationWith(const QString &caFile, bool *ok) {
    QSslConfiguration config = systemConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    bool read = true;
    if (!caFile.isEmpty()) {
        // Certificates come from a file only, never from a folder.
        const auto extra = QFileInfo(caFile).isFile() ? QSslCertificate::fromPath(caFile, QSsl::Pem)
                                                      : QList<QSslCertificate>();
        if (extra.isEmpty()) {
            qCWarning(lcNet) << "no certificate could be read from" << caFile;
            read = false;
        } else {
            config.addCaCertificates(extra);
        }
    }
    if (ok)
        *ok = read;
    return config;
}

bool HttpConnectionSettings::install(const QString &caFile) {
    bool ok = true;
    QSslConfiguration::setDefaultConfiguration(configurationWith(caFile, &ok));
    g_installed = true;
    return ok;
}

bool HttpConnectionSettings::isInstalled() { return g_installed; }

bool HttpConnectionSettings::isAllowedUrl(const QString &url) {
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    if (parsed.scheme() != QLatin1String("http"))
        return false;
    const QString host = parsed.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace brimvale
