#include "api_base_url.h"

namespace brimvale {

namespace {
QString g_override;
}

QString ApiBaseUrl::buildSetting() { return QStringLiteral(BRIMVALE_API_BASE_URL); }

void ApiBaseUrl::setOverride(const QString &url) { g_override = url; }

QString ApiBaseUrl::get() {
    QString url = g_override;
    if (url.isEmpty())
        url = qEnvironmentVariable("BRIMVALE_API_BASE_URL");
    if (url.isEmpty())
        url = buildSetting();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace brimvale
