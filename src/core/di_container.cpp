#include "di_container.h"

#include "data/repository/stateless_repos.h"
#include "platform/preference_store.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/localization_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"

#include <QNetworkAccessManager>

namespace brimvale {

ServiceLocator &sl() {
    static ServiceLocator locator;
    return locator;
}

QCoro::Task<void> init() {
    ServiceLocator &locator = sl();

    // Repositories.
    locator.registerLazySingleton<LanguageRepo>([] { return std::make_shared<LanguageRepo>(); });
    locator.registerLazySingleton<MainRepo>([] { return std::make_shared<MainRepo>(); });
    locator.registerLazySingleton<HomeRepo>([] { return std::make_shared<HomeRepo>(); });
    locator.registerLazySingleton<CartRepo>([] { return std::make_shared<CartRepo>(); });

    // State holders.
    locator.registerFactory<ThemeProvider>(
        [] { return std::make_shared<ThemeProvider>(sl().get<PreferenceStore>()); });
    locator.registerFactory<TimerProvider>([] { return std::make_shared<TimerProvider>(); });
    locator.registerFactory<LocalizationProvider>(
        [] { return std::make_shared<LocalizationProvider>(sl().get<PreferenceStore>()); });
    locator.registerFactory<LanguageProvider>([] { return std::make_shared<LanguageProvider>(); });
    locator.registerFactory<HomeProvider>([] { return std::make_shared<HomeProvider>(); });

    // Platform services.
    std::shared_ptr<PreferenceStore> preferences = co_await PreferenceStore::getInstance();
    locator.registerLazySingleton<PreferenceStore>([preferences] { return preferences; });
    locator.registerLazySingleton<QNetworkAccessManager>([] { return std::make_shared<QNetworkAccessManager>(); });
}

} // namespace brimvale
