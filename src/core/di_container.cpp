#include "di_container.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/repository/auth_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/profile_repo.h"
#include "data/repository/splash_repo.h"
#include "data/repository/stateless_repos.h"
#include "platform/preference_store.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/localization_provider.h"
#include "provider/order_provider.h"
#include "provider/profile_provider.h"
#include "provider/splash_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"
#include "sql/database_helper.h"
#include "utill/api_base_url.h"

#include <QNetworkAccessManager>

namespace brimvale {

ServiceLocator &sl() {
    static ServiceLocator locator;
    return locator;
}

QCoro::Task<void> init() {
    ServiceLocator &locator = sl();

    // Repositories and the client they share.
    locator.registerLazySingleton<ApiClient>([] {
        return std::make_shared<ApiClient>(sl().get<QNetworkAccessManager>(), sl().get<LoggingInterceptor>(),
                                           sl().get<PreferenceStore>(), ApiBaseUrl::get());
    });
    locator.registerLazySingleton<SplashRepo>([] { return std::make_shared<SplashRepo>(sl().get<PreferenceStore>()); });
    locator.registerLazySingleton<LanguageRepo>([] { return std::make_shared<LanguageRepo>(); });
    locator.registerLazySingleton<AuthRepo>(
        [] { return std::make_shared<AuthRepo>(sl().get<ApiClient>(), sl().get<PreferenceStore>()); });
    locator.registerLazySingleton<ProfileRepo>([] { return std::make_shared<ProfileRepo>(sl().get<ApiClient>()); });
    locator.registerLazySingleton<MainRepo>([] { return std::make_shared<MainRepo>(); });
    locator.registerLazySingleton<HomeRepo>([] { return std::make_shared<HomeRepo>(); });
    locator.registerLazySingleton<ConfigRepo>([] { return std::make_shared<ConfigRepo>(sl().get<ApiClient>()); });
    locator.registerLazySingleton<CartRepo>([] { return std::make_shared<CartRepo>(); });

    // State holders.
    locator.registerFactory<ThemeProvider>(
        [] { return std::make_shared<ThemeProvider>(sl().get<PreferenceStore>()); });
    locator.registerFactory<TimerProvider>([] { return std::make_shared<TimerProvider>(); });
    locator.registerFactory<SplashProvider>([] { return std::make_shared<SplashProvider>(sl().get<SplashRepo>()); });
    locator.registerFactory<LocalizationProvider>(
        [] { return std::make_shared<LocalizationProvider>(sl().get<PreferenceStore>()); });
    locator.registerFactory<LanguageProvider>([] { return std::make_shared<LanguageProvider>(); });
    locator.registerFactory<OrderProvider>([] { return std::make_shared<OrderProvider>(DatabaseHelper::instance()); });
    locator.registerFactory<CustomAuthProvider>(
        [] { return std::make_shared<CustomAuthProvider>(sl().get<AuthRepo>()); });
    locator.registerFactory<ProfileProvider>(
        [] { return std::make_shared<ProfileProvider>(sl().get<ProfileRepo>(), sl().get<PreferenceStore>()); });
    locator.registerFactory<HomeProvider>([] { return std::make_shared<HomeProvider>(); });
    locator.registerFactory<ConfigProvider>(
        [] { return std::make_shared<ConfigProvider>(sl().get<ConfigRepo>(), DatabaseHelper::instance()); });

    // Platform services.
    std::shared_ptr<PreferenceStore> preferences = co_await PreferenceStore::getInstance();
    locator.registerLazySingleton<PreferenceStore>([preferences] { return preferences; });
    locator.registerLazySingleton<QNetworkAccessManager>([] { return std::make_shared<QNetworkAccessManager>(); });
    locator.registerLazySingleton<LoggingInterceptor>([] { return std::make_shared<LoggingInterceptor>(200); });
}

} // namespace brimvale
