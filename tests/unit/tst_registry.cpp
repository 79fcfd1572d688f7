/*
 * Checks how services and holders are registered, built and shared, from a bare ServiceLocator up
 * to the AppRoot that sits on it. The first cases use a local locator and a counting type; the
 * later ones fill the global sl() through init() and look holders up through the root. Those later
 * cases share process-wide state: the locator itself, the default preference path and the data
 * folder. Each of them therefore sets its paths first, then resets the locator, then runs init(),
 * and only then looks anything up.
 */
#include "utill/block_on.h"
#include "../support/temp_preferences.h"
#include "app_root.h"
#include "data/repository/stateless_repos.h"
#include "di_container.h"
#include "provider/home_provider.h"
#include "provider/category_provider.h"
#include "provider/cart_provider.h"
#include "provider/main_provider.h"
#include "provider/product_provider.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/online_status.h"
#include "data/repository/category_repo.h"
#include "data/repository/product_repo.h"
#include "data/repository/order_repo.h"
#include "data/repository/order_upload_repo.h"
#include "provider/language_provider.h"
#include "provider/localization_provider.h"
#include "provider/order_provider.h"
#include "provider/config_provider.h"
#include "provider/currency_setting.h"
#include "provider/day_book.h"
#include "provider/till_settings.h"
#include "provider/custom_auth_provider.h"
#include "provider/profile_provider.h"
#include "provider/reservation_provider.h"
#include "data/repository/reservation_repo.h"
#include "provider/splash_provider.h"
#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/repository/auth_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/profile_repo.h"
#include "data/repository/splash_repo.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"
#include "data/helper/image_store.h"
#include "platform/data_folder.h"
#include "sql/database_helper.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brimvale;

namespace {
// Counts its own constructions, which makes the moment and the number of builds visible from
// outside. The count is static and outlives each test, so every test that reads it sets it to zero
// first.
struct Counter {
    static inline int built = 0;
    Counter() { ++built; }
};
} // namespace

class TstRegistry final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. Test mode sends Qt's standard paths to
    // separate folders, so nothing here touches the user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void lazySingletonIsBuiltOnceOnFirstLookup() {
        ServiceLocator locator;
        Counter::built = 0;
        locator.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); });
        // Still zero after registering: the build function must wait for the first lookup.
        QCOMPARE(Counter::built, 0);
        const auto first = locator.get<Counter>();
        const auto second = locator.get<Counter>();
        QCOMPARE(Counter::built, 1);
        // Equal addresses show that the second lookup returned the stored object, not an equal
        // copy.
        QCOMPARE(first.get(), second.get());
    }

    // The counterpart of the singleton case: the same two lookups build twice, so the count ends
    // at 2 instead of 1.
    void factoryBuildsAtEveryLookup() {
        ServiceLocator locator;
        Counter::built = 0;
        locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
        const auto first = locator.get<Counter>();
        const auto second = locator.get<Counter>();
        QCOMPARE(Counter::built, 2);
        // Both objects are still held here, so the second can't have been given the freed address
        // of the first; different addresses really mean different objects.
        QVERIFY(first.get() != second.get());
    }

    void unknownAndDuplicateEntriesAreErrors() {
        ServiceLocator locator;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)locator.get<Counter>());
        // Registering after the failed lookup must succeed, so asking for an unknown type leaves
        // no entry behind. The second registration of the same type is the one that is refused.
        locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); }));
    }

    void initRegistersInTableOrderWithTheRightKinds() {
        test::TempPreferences prefs;
        // The path has to be in place before a PreferenceStore is built, or the store would open
        // on the usual file instead of the temporary one.
        PreferenceStore::setDefaultFilePath(prefs.path());
        // The locator is global and refuses duplicates, so entries left by another slot would make
        // init() fail.
        sl().reset();
        // init() is asynchronous; blockOn waits for it, so the table is complete when it is
        // inspected.
        blockOn(init());
        using K = ServiceLocator::Kind;
        // The position in this list matters, since the check goes index by index. Repositories and
        // services are lazy singletons, holders are factories; a new registration in init() needs
        // its entry here at the same place.
        const std::vector<std::pair<std::type_index, K>> expected{
            {typeid(ApiClient), K::LazySingleton},
            {typeid(SplashRepo), K::LazySingleton},
            {typeid(CategoryRepo), K::LazySingleton},
            {typeid(ProductRepo), K::LazySingleton},
            {typeid(LanguageRepo), K::LazySingleton},
            {typeid(OrderRepo), K::LazySingleton},
            {typeid(AuthRepo), K::LazySingleton},
            {typeid(ProfileRepo), K::LazySingleton},
            {typeid(MainRepo), K::LazySingleton},
            {typeid(ReservationRepo), K::LazySingleton},
            {typeid(HomeRepo), K::LazySingleton},
            {typeid(ConfigRepo), K::LazySingleton},
            {typeid(CartRepo), K::LazySingleton},
            {typeid(ThemeProvider), K::Factory},
            {typeid(TimerProvider), K::Factory},
            {typeid(SplashProvider), K::Factory},
            {typeid(LocalizationProvider), K::Factory},
            {typeid(LanguageProvider), K::Factory},
            {typeid(CategoryProvider), K::Factory},
            {typeid(ProductProvider), K::Factory},
            {typeid(OrderProvider), K::Factory},
            {typeid(CustomAuthProvider), K::Factory},
            {typeid(ProfileProvider), K::Factory},
            {typeid(MainProvider), K::Factory},
            {typeid(ReservationProvider), K::Factory},
            {typeid(HomeProvider), K::Factory},
            {typeid(ConfigProvider), K::Factory},
            {typeid(CartProvider), K::Factory},
            {typeid(PreferenceStore), K::LazySingleton},
            {typeid(QNetworkAccessManager), K::LazySingleton},
            {typeid(LoggingInterceptor), K::LazySingleton},
            {typeid(Connectivity), K::LazySingleton},
            {typeid(Clock), K::LazySingleton},
            {typeid(OnlineStatus), K::LazySingleton},
            {typeid(DatabaseHelper), K::LazySingleton},
            {typeid(ImageStore), K::LazySingleton},
            {typeid(CurrencySetting), K::LazySingleton},
            {typeid(DayBook), K::LazySingleton},
            {typeid(TillSettings), K::LazySingleton},
            {typeid(OrderUploadRepo), K::LazySingleton},
        };
        const auto &order = sl().registrationOrder();
        // Checked before the loop so that order[i] stays within bounds. A missing or extra
        // registration fails here, a moved one in the loop, with the name of the type expected at
        // that place.
        QCOMPARE(order.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(order[i] == expected[i].first, expected[i].first.name());
        QCOMPARE(sl().kindOf<ThemeProvider>(), K::Factory);
        QCOMPARE(sl().kindOf<PreferenceStore>(), K::LazySingleton);
        // Nothing is built by registering.
        QVERIFY(!sl().isBuilt<QNetworkAccessManager>());
        // The first check covers a platform object, this one a repository: filling the table must
        // build neither.
        QVERIFY(!sl().isBuilt<LanguageRepo>());
        // Two lookups of a factory give two holders.
        QVERIFY(sl().get<ThemeProvider>().get() != sl().get<ThemeProvider>().get());
    }

    // Factories in the locator build anew each time, so it is the root that makes a holder unique.
    // It builds one on first request and keeps it for later ones.
    void rootHoldersAreBuiltLazilyAndOnce() {
        test::TempPreferences prefs;
        PreferenceStore::setDefaultFilePath(prefs.path());
        sl().reset();
        blockOn(init());
        AppRoot root(sl());
        auto &providers = root.providers();
        QVERIFY(!providers.isCreated<ThemeProvider>());
        ThemeProvider *theme = providers.get<ThemeProvider>();
        // The same pointer comes back although ThemeProvider is registered as a factory: the root
        // answers from what it has already built.
        QCOMPARE(providers.get<ThemeProvider>(), theme);
        QVERIFY(providers.isCreated<ThemeProvider>());
        // Asking for one holder must not bring unrelated ones into being.
        QVERIFY(!providers.isCreated<TimerProvider>());
        QVERIFY(!providers.isCreated<LanguageProvider>());
    }

    // A holder built with others gets the root's own: the load holder brings
    // the configuration, catalogue and order holders into the root, once.
    void rootHoldersAreBuiltWithTheRootsOwn() {
        test::TempPreferences prefs;
        PreferenceStore::setDefaultFilePath(prefs.path());
        // Declared outside the inner block, so the folder still exists while the root and then the
        // locator let go of what they built.
        QTemporaryDir data;
        DataFolder::setPath(data.path());
        sl().reset();
        blockOn(init());
        {
            // The block ends the root's life before the locator is reset below, so holders go
            // before the services they were built with.
            AppRoot root(sl());
            auto &providers = root.providers();
            QVERIFY(!providers.isCreated<ConfigProvider>());
            // This single lookup is what creates the five holders checked below; none of them is
            // asked for by name before that.
            MainProvider *main = providers.get<MainProvider>();
            QVERIFY(main);
            QVERIFY(providers.isCreated<ConfigProvider>());
            QVERIFY(providers.isCreated<ProductProvider>());
            QVERIFY(providers.isCreated<CategoryProvider>());
            QVERIFY(providers.isCreated<OrderProvider>());
            QVERIFY(providers.isCreated<ProfileProvider>());
            // Fetched only after the checks above, since get() would itself create the holder and
            // hide a missing one.
            ProductProvider *products = providers.get<ProductProvider>();
            QCOMPARE(providers.get<MainProvider>(), main);
            QCOMPARE(providers.get<ProductProvider>(), products);
        }
        sl().reset();
    }

    // A factory that names what it is built with takes exactly that from its
    // caller, and refuses a lookup without it or with something else.
    void factoryBuiltWithOthers() {
        struct Part {
            int value = 0;
        };
        // Keeps a reference, not a copy, so the test can tell by address which Part was handed in.
        // That Part must outlive the Whole.
        struct Whole {
            explicit Whole(Part &p) : part(p) {}
            Part &part;
        };
        ServiceLocator locator;
        // The build function takes Part by reference, so the caller's own object passes through
        // the locator without being copied.
        locator.registerFactoryWith<Whole, Part>(
            std::function<std::shared_ptr<Whole>(Part &)>([](Part &part) { return std::make_shared<Whole>(part); }));
        Part part{7};
        const auto whole = locator.get<Whole>(part);
        // Comparing addresses is stricter than comparing values: a copy also holding 7 would fail.
        QCOMPARE(&whole->part, &part);
        QVERIFY(locator.get<Whole>(part).get() != whole.get());
        QCOMPARE(locator.kindOf<Whole>(), ServiceLocator::Kind::Factory);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)locator.get<Whole>());
        // A wrong argument type compiles and is refused only at run time: the factory expects a
        // Part and gets a Whole.
        Whole other(part);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)locator.get<Whole>(other));
    }

    // A new preference store holds no choices yet, so the holders must fall back to the light
    // theme, English and US.
    void constructionDefaults() {
        test::TempPreferences prefs;
        const auto store = prefs.open();
        ThemeProvider theme(store);
        QCOMPARE(theme.darkTheme(), false);
        LocalizationProvider localization(store);
        QCOMPARE(localization.languageCode(), QStringLiteral("en"));
        QCOMPARE(localization.countryCode(), QStringLiteral("US"));
        LanguageProvider languages;
        // Also guards the next line, because constFirst() on an empty list is undefined.
        QVERIFY(!languages.languages().isEmpty());
        QCOMPARE(languages.languages().constFirst().languageCode, QStringLiteral("en"));
    }

    // The countdown starts on construction, without a start call.
    void timerCountsDownFromThirtyOncePerSecond() {
        TimerProvider timer;
        QCOMPARE(timer.remainingSeconds(), 30);
        QVERIFY(timer.isRunning());
        // Attached before the event loop runs, so the first tick can't be missed.
        QSignalSpy ticks(&timer, &TimerProvider::changed);
        // Runs the event loop until the value is 29 and gives up after 3000 ms, which leaves a
        // slow machine room beyond the one second. The step from 30 to 29 must have signalled
        // exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(timer.remainingSeconds(), 29, 3000);
        QCOMPARE(ticks.count(), 1);
    }
};

// The timer needs an application object and its event loop, but nothing here needs a GUI.
QTEST_GUILESS_MAIN(TstRegistry)
#include "tst_registry.moc"
