#include "server_settings.h"

#include "api_base_url.h"
#include "http_connection_settings.h"
#include "platform/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSslCertificate>
#include <QUrl>

namespace brimvale {

namespace {
QString g_caFileOverride;

QString normalised(const QString &address) {
    QString url = address.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

QString ServerSettings::filePath() {
    return QFileInfo(PreferenceStore::defaultFilePath()).dir().filePath(QStringLiteral("server.json"));
}

void ServerSettings::setCaFileOverride(const QString &caFile) { g_caFileOverride = caFile; }

QString ServerSettings::caFileOverride() { return g_caFileOverride; }

QString ServerSettings::storedAddress(const PreferenceStore &preferences) {
    return preferences.getString(kAddressKey).value_or(QString());
}

QString ServerSettings::storedCaFile(const PreferenceStore &preferences) {
    return preferences.getString(kCaFileKey).value_or(QString());
}

bool ServerSettings::load(const PreferenceStore &preferences) {
    const QString address = storedAddress(preferences);
    // A stored address that is no longer acceptable is not used.
    ApiBaseUrl::setStored(addressProblem(address).isEmpty() ? address : QString());
    const QString caFile = g_caFileOverride.isEmpty() ? storedCaFile(preferences) : g_caFileOverride;
    return HttpConnectionSettings::install(caFile);
}

QString ServerSettings::addressProblem(const QString &address) {
    const QString url = normalised(address);
    if (url.isEmpty())
        return QStringLiteral("server_address_empty");
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || parsed.hasQuery() || parsed.hasFragment()
        || !parsed.userInfo().isEmpty())
        return QStringLiteral("server_address_invalid");
    if (!HttpConnectionSettings::isAllowedUrl(url))
        return QStringLiteral("server_address_not_https");
    return {};
}

QString ServerSettings::caFileProblem(const QString &caFile) {
    if (caFile.isEmpty())
        return {};
    const QFileInfo info(caFile);
    if (!info.isAbsolute() || !info.isFile())
        return QStringLiteral("server_ca_file_missing");
    if (QSslCertificate::fromPath(caFile, QSsl::Pem).isEmpty())
        return QStringLiteral("server_ca_file_unreadable");
    return {};
}

bool ServerSettings::save(PreferenceStore &preferences, const QString &address, const QString &caFile) {
    const QString url = normalised(address);
    if (!addressProblem(url).isEmpty() || !caFileProblem(caFile).isEmpty())
        return false;
    const bool kept = preferences.setString(kAddressKey, url)
                      && (caFile.isEmpty() ? preferences.remove(kCaFileKey) : preferences.setString(kCaFileKey, caFile));
    if (!kept)
        return false;
    ApiBaseUrl::setStored(url);
    if (g_caFileOverride.isEmpty())
        HttpConnectionSettings::install(caFile);
    return true;
}

} // namespace brimvale
