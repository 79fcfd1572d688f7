#include "localization_provider.h"

#include "platform/preference_store.h"
#include "utill/app_constants.h"

namespace brimvale {

LocalizationProvider::LocalizationProvider(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences)) {
    _loadCurrentLanguage();
}

bool LocalizationProvider::choose(const QString &languageCode) {
    for (const auto &language : AppConstants::languages()) {
        if (language.languageCode != languageCode)
            continue;
        // Only the language: the country (the dial code the phone fields
        // start on) stays the restaurant's. Nothing changes when the choice
        // cannot be kept.
        if (!m_preferences->setString(AppConstants::kLanguageCode, language.languageCode))
            return false;
        _loadCurrentLanguage();
        return true;
    }
    return false;
}

void LocalizationProvider::_loadCurrentLanguage() {
    m_locale = {m_preferences->getString(AppConstants::kLanguageCode).value_or(QStringLiteral("en")),
                m_preferences->getString(AppConstants::kCountryCode).value_or(QStringLiteral("US"))};
    emit changed();
}

} // namespace brimvale
