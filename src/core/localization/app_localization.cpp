/*
 * Reads a language's JSON file into a table of keys and texts and answers lookups from one active
 * table. Delegate::load only builds and fills a table; lookups keep using the previous one until
 * install is called with the new one. A requested locale can first go through resolve, which falls
 * back to an offered language.
 */
#include "app_localization.h"

#include "data/helper/number_text.h"
#include "utill/app_constants.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace brimvale {

namespace {
QString g_assetFolder = QStringLiteral(":/assets/language");
// Shares ownership of the active table. The plain pointer from of() does not, so it must not be
// kept across an install, which may destroy the old table.
std::shared_ptr<const AppLocalization> g_active;
} // namespace

void AppLocalization::setAssetFolder(const QString &folder) { g_assetFolder = folder; }
QString AppLocalization::assetFolder() { return g_assetFolder; }

QCoro::Task<void> AppLocalization::load() {
    // The folder is read at this point, so setAssetFolder has to run before load; by default "de"
    // gives ":/assets/language/de.json".
    const QString name = g_assetFolder + QLatin1Char('/') + m_locale.languageCode + QStringLiteral(".json");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalizationError("language file " + name.toStdString() + " cannot be read: " +
                                file.errorString().toStdString());
    // Assigned only once parsing has succeeded, so a failed load leaves the table as it was.
    m_table = parseLanguageFile(file.readAll(), name);
    co_return;
}

QHash<QString, QString> parseLanguageFile(const QByteArray &bytes, const QString &name) {
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::exception &e) {
        // Rethrown as LocalizationError so that callers handle one exception type for missing and
        // malformed files alike.
        throw LocalizationError("language file " + name.toStdString() + " is not valid JSON: " + e.what());
    }
    // An array or a bare number is valid JSON and passes the parser, but has no keys to look up.
    if (!json.is_object())
        throw LocalizationError("language file " + name.toStdString() + " does not hold a JSON object");
    QHash<QString, QString> table;
    table.reserve(qsizetype(json.size()));
    for (const auto &[key, value] : json.items())
        table.insert(QString::fromStdString(key), QString::fromStdString(jsonValueText(value)));
    return table;
}

const AppLocalization *AppLocalization::of() { return g_active.get(); }

void AppLocalization::install(std::shared_ptr<const AppLocalization> localization) {
    g_active = std::move(localization);
}

bool AppLocalization::Delegate::isSupported(const Locale &locale) {
    // Only the language code is compared, so resolve returns a requested "de" with any country
    // unchanged when "de" is offered.
    for (const auto &language : AppConstants::languages())
        if (language.languageCode == locale.languageCode)
            return true;
    return false;
}

QCoro::Task<std::shared_ptr<AppLocalization>> AppLocalization::Delegate::load(Locale locale) {
    auto localization = std::make_shared<AppLocalization>(std::move(locale));
    co_await localization->load();
    co_return localization;
}

AppLocalization::Locale AppLocalization::Delegate::resolve(const Locale &requested) {
    if (isSupported(requested))
        return requested;
    // constFirst needs a non-empty list, so at least one language must be offered.
    const auto &first = AppConstants::languages().constFirst();
    return {first.languageCode, first.countryCode};
}

QString getTranslated(const QString &key) {
    const AppLocalization *localization = AppLocalization::of();
    if (!localization)
        throw LocalizationError("getTranslated(\"" + key.toStdString() + "\") before a translation table was loaded");
    return localization->translate(key);
}

QString getTranslatedOr(const QString &key, const QString &fallback) {
    const AppLocalization *localization = AppLocalization::of();
    // The fallback stands in for a missing table, not a missing key: an installed table without
    // the key gives an empty text.
    return localization ? localization->translate(key) : fallback;
}

} // namespace brimvale
