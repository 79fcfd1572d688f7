#include "localization_provider.h"

#include "platform/preference_store.h"
#include "utill/app_constants.h"

namespace brimvale {

LocalizationProvider::LocalizationProvider(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences)) {
    _loadCurrentLanguage();
}

void LocalizationProvider::_loadCurrentLanguage() {
    m_locale = {m_preferences->getString(AppConstants::kLanguageCode).value_or(QStringLiteral("en")),
                m_preferences->getString(AppConstants::kCountryCode).value_or(QStringLiteral("US"))};
    emit changed();
}

} // namespace brimvale
