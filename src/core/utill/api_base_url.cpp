/*
 * Picks the back-end address from two process-wide strings, the environment and the build setting:
 * the first that is not empty wins. The setters only store text; nothing is checked here before
 * get() hands it out.
 */
#include "api_base_url.h"

#include "http_connection_settings.h"

namespace brimvale {

namespace {
QString g_override;
QString g_stored;

QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

QString ApiBaseUrl::buildSetting() { return QStringLiteral(BRIMVALE_API_BASE_URL); }

void ApiBaseUrl::setOverride(const QString &url) { g_override = url; }

// Cleaned on the way in, so stored() returns the same form as get(); the override keeps its
// slashes until get() strips them.
void ApiBaseUrl::setStored(const QString &url) { g_stored = withoutTrailingSlashes(url.trimmed()); }

QString ApiBaseUrl::stored() { return g_stored; }

QString ApiBaseUrl::refusedEnvironmentUrl() {
    const QString url = qEnvironmentVariable("BRIMVALE_API_BASE_URL");
    // The command line's address, when given, is the one in force.
    if (!g_override.isEmpty() || url.isEmpty() || HttpConnectionSettings::isAllowedUrl(url))
        return {};
    return url;
}

// Mirrors the first two steps of get(), so a new source ranked above the stored address must be
// added in both.
bool ApiBaseUrl::overridden() {
    return !g_override.isEmpty() || !qEnvironmentVariable("BRIMVALE_API_BASE_URL").isEmpty();
}

QString ApiBaseUrl::get() {
    QString url = g_override;
    if (url.isEmpty())
        url = qEnvironmentVariable("BRIMVALE_API_BASE_URL");
    if (url.isEmpty())
        url = g_stored;
    if (url.isEmpty())
        url = buildSetting();
    return withoutTrailingSlashes(url);
}

} // namespace brimvale
