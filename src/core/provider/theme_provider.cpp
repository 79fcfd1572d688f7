#include "theme_provider.h"

#include "platform/preference_store.h"
#include "utill/app_constants.h"

namespace brimvale {

ThemeProvider::ThemeProvider(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences)) {
    _loadCurrentTheme();
}

void ThemeProvider::_loadCurrentTheme() {
    m_darkTheme = m_preferences->getBool(AppConstants::kTheme).value_or(false);
    emit changed();
}

void ThemeProvider::toggleTheme() {
    m_darkTheme = !m_darkTheme;
    // A failed write is not reported: the new theme shows now, the next start shows the old one.
    m_preferences->setBool(AppConstants::kTheme, m_darkTheme);
    emit changed();
}

} // namespace brimvale
