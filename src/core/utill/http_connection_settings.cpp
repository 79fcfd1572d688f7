#include "http_connection_settings.h"

#include "logging.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace brimvale {

namespace {
bool g_installed = false;
}

bool HttpConnectionSettings::install(const QString &caFile) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    bool ok = true;
    if (!caFile.isEmpty()) {
        const auto extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (extra.isEmpty()) {
            qCWarning(lcNet) << "no certificate could be read from" << caFile;
            ok = false;
        } else {
            config.addCaCertificates(extra);
        }
    }
    QSslConfiguration::setDefaultConfiguration(config);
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
