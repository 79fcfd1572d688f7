/*
 * Keeps the back-end address and its extra certificate authorities in a preference store and
 * applies them to the running process. load() hands the stored values to ApiBaseUrl and
 * HttpConnectionSettings; save() validates, writes, and only then applies the new values the same
 * way. Authorities are tied to one origin, and a PEM given as override goes before the stored one.
 * setCaOverride() merely keeps its text, so it has to be called before the load() or save() that
 * should use it.
 */
#include "server_settings.h"

#include "api_base_url.h"
#include "http_connection_settings.h"
#include "logging.h"
#include "platform/preference_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace brimvale {

namespace {
QByteArray g_caOverride;

/// A certificate file is small; anything larger is not one.
constexpr qint64 kLargestCaFile = 1024 * 1024;

QString normalised(const QString &address) {
    QString url = address.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

/// Trusts the authorities in force for the address in force: those of the
/// command line for the server of this run, else the kept ones for the kept
/// server. False when the PEM in force holds no certificate.
bool putTrustInForce(const QByteArray &storedPem) {
    const bool fromCommandLine = !g_caOverride.isEmpty();
    const QByteArray pem = fromCommandLine ? g_caOverride : storedPem;
    // Kept authorities must not spread to a server chosen for this run only. With server A and its
    // PEM stored and B given on the command line, the PEM stays tied to A and B is checked against
    // the system's authorities; an override PEM goes to B instead.
    const QString origin = HttpConnectionSettings::originOf(
        QUrl(fromCommandLine || !ApiBaseUrl::overridden() ? ApiBaseUrl::get() : ApiBaseUrl::stored()));
    const auto certificates = HttpConnectionSettings::certificatesOf(pem);
    // Also called with an empty list, which withdraws whatever was trusted before.
    HttpConnectionSettings::trustForOrigin(origin, certificates);
    // An empty PEM is the normal case of no extra authorities and counts as success.
    if (!pem.isEmpty() && certificates.isEmpty()) {
        qCWarning(lcNet) << "the certificate authorities in force hold no certificate";
        return false;
    }
    return true;
}
} // namespace

QString ServerSettings::filePath() {
    return QFileInfo(PreferenceStore::defaultFilePath()).dir().filePath(QStringLiteral("server.json"));
}

void ServerSettings::setCaOverride(const QByteArray &pem) { g_caOverride = pem; }

QByteArray ServerSettings::caOverride() { return g_caOverride; }

QString ServerSettings::storedAddress(const PreferenceStore &preferences) {
    // A missing key reads as "", which the rest of this code takes as no address.
    return preferences.getString(kAddressKey).value_or(QString());
}

QByteArray ServerSettings::storedCaPem(const PreferenceStore &preferences) {
    return preferences.getString(kCaPemKey).value_or(QString()).toUtf8();
}

bool ServerSettings::load(PreferenceStore &preferences) {
    HttpConnectionSettings::install();
    // An empty address has a problem too, so a missing and a rejected one both reach ApiBaseUrl as
    // "", and it falls back to the build setting unless the command line or the environment chose.
    const QString address = storedAddress(preferences);
    // A stored address that is no longer acceptable is not used.
    ApiBaseUrl::setStored(addressProblem(address).isEmpty() ? address : QString());
    // An older version kept the path of the file: its text is read this once
    // and kept instead, so later changes to that file decide nothing.
    bool moved = true;
    if (const auto path = preferences.getString(kCaFileKey)) {
        // PEM text already in the store wins over the file, which is then not read.
        if (!preferences.containsKey(kCaPemKey) && !path->isEmpty()) {
            const QByteArray pem = readCaFile(*path);
            moved = !HttpConnectionSettings::certificatesOf(pem).isEmpty();
            if (!moved)
                qCWarning(lcNet) << "the kept certificate file holds no certificate and is no longer used:" << *path;
            else if (!preferences.setString(kCaPemKey, QString::fromUtf8(pem)))
                qCWarning(lcNet) << "the kept certificate could not be moved into the server settings";
        }
        preferences.remove(kCaFileKey);
    }
    // The call stands first because && would skip it after a failed move and leave no trust put in
    // force.
    return putTrustInForce(storedCaPem(preferences)) && moved;
}

// Returns the translation key of the first problem found, or "" for an acceptable address.
// Surrounding spaces and trailing slashes are no problem, because the check works on the
// normalised text.
QString ServerSettings::addressProblem(const QString &address) {
    const QString url = normalised(address);
    if (url.isEmpty())
        return QStringLiteral("server_address_empty");
    // Strict mode rejects malformed text that Qt's tolerant mode would quietly repair.
    const QUrl parsed(url, QUrl::StrictMode);
    // Request paths are appended to this text, and a query or fragment would swallow them; a path
    // of its own is accepted.
    if (!parsed.isValid() || parsed.host().isEmpty() || parsed.hasQuery() || parsed.hasFragment()
        || !parsed.userInfo().isEmpty())
        return QStringLiteral("server_address_invalid");
    if (!HttpConnectionSettings::isAllowedUrl(url))
        return QStringLiteral("server_address_not_https");
    return {};
}

QString ServerSettings::caFileProblem(const QString &caFile) {
    // Extra authorities are optional, so no file is no problem.
    if (caFile.isEmpty())
        return {};
    const QFileInfo info(caFile);
    // A relative path would depend on the folder the app was started from.
    if (!info.isAbsolute() || !info.isFile())
        return QStringLiteral("server_ca_file_missing");
    if (HttpConnectionSettings::certificatesOf(readCaFile(caFile)).isEmpty())
        return QStringLiteral("server_ca_file_unreadable");
    return {};
}

QByteArray ServerSettings::readCaFile(const QString &caFile) {
    // Certificates come from a file only, never from a folder.
    QFile file(caFile);
    // A file that cannot be opened gives the same empty result as an empty one; callers notice it
    // by finding no certificate.
    if (!QFileInfo(caFile).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // Stops after 1024 * 1024 = 1048576 bytes, which bounds the memory used whatever file is
    // picked.
    return file.read(kLargestCaFile);
}

QString ServerSettings::describeCa(const QByteArray &pem) {
    const auto certificates = HttpConnectionSettings::certificatesOf(pem);
    if (certificates.isEmpty())
        return {};
    const QSslCertificate &first = certificates.constFirst();
    QString name = first.subjectDisplayName();
    // A certificate without a usable subject is named by the first 16 hex digits, or 8 bytes, of
    // its SHA-256 fingerprint.
    if (name.isEmpty())
        name = QString::fromLatin1(first.digest(QCryptographicHash::Sha256).toHex().left(16));
    // Three certificates led by "Shop CA" give "Shop CA (+2)".
    return certificates.size() == 1 ? name : QStringLiteral("%1 (+%2)").arg(name).arg(certificates.size() - 1);
}

bool ServerSettings::save(PreferenceStore &preferences, const QString &address, const QByteArray &caPem) {
    const QString url = normalised(address);
    // Everything is checked before the first write, so unacceptable input leaves the store
    // untouched; an empty PEM is valid and means no extra authorities.
    if (!addressProblem(url).isEmpty() || (!caPem.isEmpty() && HttpConnectionSettings::certificatesOf(caPem).isEmpty()))
        return false;
    // The chain ends at the first write that fails, and the running settings then stay as they
    // were. Removing kCaFileKey matters when no PEM is kept: load() would otherwise read the old
    // file and bring its authorities back.
    const bool kept = preferences.setString(kAddressKey, url)
                      && (caPem.isEmpty() ? preferences.remove(kCaPemKey)
                                          : preferences.setString(kCaPemKey, QString::fromUtf8(caPem)))
                      && preferences.remove(kCaFileKey);
    if (!kept)
        return false;
    // Has to come before putTrustInForce(), which asks ApiBaseUrl for the origin and would tie the
    // new authorities to the previous server.
    ApiBaseUrl::setStored(url);
    putTrustInForce(caPem);
    return true;
}

} // namespace brimvale
