/*
 * Wires the program together: init fills one service locator with builders, and later lookups
 * through sl run them. Repositories and platform services are registered as lazy singletons, most
 * state holders as factories whose builders make a new object per run. Builders call sl
 * themselves, so looking up a repository can pull in the client, which in turn pulls in the
 * network manager, logger and preferences. Many builders name types registered further down, so
 * init has to finish before the first lookup. Some holders that depend on other holders receive
 * them as arguments instead of looking them up.
 */
#include "di_container.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/helper/image_store.h"
#include "data/repository/auth_repo.h"
#include "data/repository/category_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/order_repo.h"
#include "data/repository/order_upload_repo.h"
#include "data/repository/product_repo.h"
#include "data/repository/profile_repo.h"
#include "data/repository/reservation_repo.h"
#include "data/repository/splash_repo.h"
#include "data/repository/stateless_repos.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/online_status.h"
#include "platform/preference_store.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/currency_setting.h"
#include "provider/day_book.h"
#include "provider/till_settings.h"
#include "provider/custom_auth_provider.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/localization_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "provider/reservation_provider.h"
#include "provider/root_providers.h"
#include "provider/splash_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"
#include "sql/database_helper.h"
#include "utill/api_base_url.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace brimvale {


// The function-local static is built on the first call and shared from then on, so builders need
// no captured reference to it.
ServiceLocator &sl() {
    static ServiceLocator locator;
    return locator;
}

// Await this before any lookup: it suspends at the preference store, and what is registered after
// that point, such as the database and the clock, is unknown to the locator until it resumes.
QCoro::Task<void> init() {
    ServiceLocator &locator = sl();

    // Repositories and the client they share.
    locator.registerLazySingleton<ApiClient>([] {
        // Runs at lookup, by which time the three services named here, registered near the end,
        // are present. The base address is read at that moment too, not during init.
        return std::make_shared<ApiClient>(sl().get<QNetworkAccessManager>(), sl().get<LoggingInterceptor>(),
                                           sl().get<PreferenceStore>(), ApiBaseUrl::get());
    });
    locator.registerLazySingleton<SplashRepo>([] { return std::make_shared<SplashRepo>(sl().get<PreferenceStore>()); });
    locator.registerLazySingleton<CategoryRepo>([] { return std::make_shared<CategoryRepo>(sl().get<ApiClient>()); });
    locator.registerLazySingleton<ProductRepo>([] { return std::make_shared<ProductRepo>(sl().get<ApiClient>()); });
    locator.registerLazySingleton<LanguageRepo>([] { return std::make_shared<LanguageRepo>(); });
    locator.registerLazySingleton<OrderRepo>([] { return std::make_shared<OrderRepo>(sl().get<ApiClient>()); });
    // Shares one PreferenceStore with the client and SplashRepo, so clearing it there also drops
    // the sign-in marker this repository keeps.
    locator.registerLazySingleton<AuthRepo>(
        [] { return std::make_shared<AuthRepo>(sl().get<ApiClient>(), sl().get<PreferenceStore>()); });
    locator.registerLazySingleton<ProfileRepo>([] { return std::make_shared<ProfileRepo>(sl().get<ApiClient>()); });
    locator.registerLazySingleton<MainRepo>([] { return std::make_shared<MainRepo>(); });
    locator.registerLazySingleton<ReservationRepo>(
        [] { return std::make_shared<ReservationRepo>(sl().get<ApiClient>()); });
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
    // The catalogue and load holders are built with the root's other holders.
    locator.registerFactoryWith<CategoryProvider, ConfigProvider, LocalizationProvider>(
        [](ConfigProvider &config, LocalizationProvider &localization) {
            // The profile link is null here. The database and image store go in as raw pointers
            // whose shared owners in this expression are temporaries, so the objects live on only
            // because the locator keeps them.
            return std::make_shared<CategoryProvider>(
                sl().get<CategoryRepo>(), CatalogueLinks{sl().get<DatabaseHelper>().get(), sl().get<ImageStore>().get(),
                                                         nullptr, &config, &localization});
        });
    locator.registerFactoryWith<ProductProvider, ConfigProvider, ProfileProvider>(
        [](ConfigProvider &config, ProfileProvider &profile) {
            // The mirror case: profile and config are linked, and the localization link is null.
            return std::make_shared<ProductProvider>(
                sl().get<ProductRepo>(), CatalogueLinks{sl().get<DatabaseHelper>().get(), sl().get<ImageStore>().get(),
                                                        &profile, &config, nullptr});
        });
    locator.registerFactory<OrderProvider>([] {
        // The database is passed by reference, so this argument does not keep it alive; the
        // locator's singleton must outlast the holder.
        return std::make_shared<OrderProvider>(sl().get<OrderRepo>(), *sl().get<DatabaseHelper>(),
                                               Clock::todayOf(sl().get<Clock>()));
    });
    locator.registerFactory<CustomAuthProvider>(
        [] { return std::make_shared<CustomAuthProvider>(sl().get<AuthRepo>()); });
    locator.registerFactory<ProfileProvider>(
        [] { return std::make_shared<ProfileProvider>(sl().get<ProfileRepo>(), sl().get<PreferenceStore>()); });
    locator.registerFactoryWith<MainProvider, ConfigProvider, ProductProvider, CategoryProvider, OrderProvider>(
        [](ConfigProvider &config, ProductProvider &products, CategoryProvider &categories, OrderProvider &orders) {
            // Takes the addresses of the caller's four holders without sharing ownership, so they
            // must live as long as this provider uses them.
            return std::make_shared<MainProvider>(MainLinks{&config, &products, &categories, &orders});
        });
    locator.registerFactory<ReservationProvider>(
        [] { return std::make_shared<ReservationProvider>(sl().get<ReservationRepo>()); });
    locator.registerFactory<HomeProvider>([] { return std::make_shared<HomeProvider>(); });
    locator.registerFactory<ConfigProvider>(
        [] { return std::make_shared<ConfigProvider>(sl().get<ConfigRepo>(), *sl().get<DatabaseHelper>()); });
    locator.registerFactory<CartProvider>([] { return std::make_shared<CartProvider>(sl().get<CartRepo>()); });

    // Platform services.
    std::shared_ptr<PreferenceStore> preferences = co_await PreferenceStore::getInstance();
    // The store is awaited above because a builder is a plain function that cannot await; this one
    // hands out the finished object by capturing it.
    locator.registerLazySingleton<PreferenceStore>([preferences] { return preferences; });
    locator.registerLazySingleton<QNetworkAccessManager>([] { return std::make_shared<QNetworkAccessManager>(); });
    locator.registerLazySingleton<LoggingInterceptor>([] { return std::make_shared<LoggingInterceptor>(200); });
    locator.registerLazySingleton<Connectivity>([] { return std::make_shared<SystemConnectivity>(); });
    locator.registerLazySingleton<Clock>([] { return std::make_shared<Clock>(); });
    // One subscription to the connectivity service for every page; it keeps
    // the service it listens to alive.
    locator.registerLazySingleton<OnlineStatus>([] {
        std::shared_ptr<Connectivity> connectivity = sl().get<Connectivity>();
        // OnlineStatus takes a plain reference, so the deleter captures the shared pointer to the
        // service. On release the status is deleted first and the captured pointer goes
        // afterwards; make_shared cannot carry such a deleter.
        return std::shared_ptr<OnlineStatus>(new OnlineStatus(*connectivity),
                                             [connectivity](OnlineStatus *status) { delete status; });
    });
    // The local file and the picture folder, in the data folder (decided
    // before anything is looked up).
    locator.registerLazySingleton<DatabaseHelper>(
        [] { return std::make_shared<DatabaseHelper>(DatabaseHelper::processFilePath()); });
    locator.registerLazySingleton<ImageStore>(
        [] { return std::make_shared<ImageStore>(QCoreApplication::instance()); });
    // Like TillSettings below, gets the same preference store as the sign-in, so SplashRepo's
    // removeSharedData also clears whatever they keep there.
    locator.registerLazySingleton<CurrencySetting>(
        [] { return std::make_shared<CurrencySetting>(sl().get<PreferenceStore>()); });
    locator.registerLazySingleton<DayBook>([] { return std::make_shared<DayBook>(*sl().get<DatabaseHelper>()); });
    locator.registerLazySingleton<TillSettings>(
        [] { return std::make_shared<TillSettings>(sl().get<PreferenceStore>()); });
    // Uses the same client as the other repositories, so order uploads share its origin and the
    // token set by AuthRepo.
    locator.registerLazySingleton<OrderUploadRepo>(
        [] { return std::make_shared<OrderUploadRepo>(sl().get<ApiClient>()); });
}

} // namespace brimvale
