#pragma once

// The client started over one preference file and one data folder and pointed
// at one back-end, without a window: what the first-run and start-up tests drive.

#include "mounted_root.h"
#include "temp_preferences.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/helper/image_store.h"
#include "data/repository/auth_repo.h"
#include "data/repository/category_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/order_repo.h"
#include "data/repository/product_repo.h"
#include "data/repository/profile_repo.h"
#include "data/repository/reservation_repo.h"
#include "data/repository/splash_repo.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "platform/preference_store.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/localization_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "provider/reservation_provider.h"
#include "provider/selling_state.h"
#include "provider/splash_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace brimvale::test {

/// The files a counter keeps between runs: preferences, database, pictures.
/// The data folder is a temporary one, or `folder` when given.
struct CounterFiles {
    CounterFiles() = default;
    explicit CounterFiles(QString folder) : folder(std::move(folder)) {}
    QTemporaryDir dir;
    QString folder;
    TempPreferences preferences;
    [[nodiscard]] QString dataFolder() const { return folder.isEmpty() ? dir.path() : folder; }
    [[nodiscard]] QString databasePath() const { return dataFolder() + QStringLiteral("/app.db"); }
};

/// One run of the client over `files`, started as main() starts it, with the
/// app root's own holders; only the back-end address is the test's.
struct CounterClient {
    CounterClient(const CounterFiles &files, const QString &baseUrl)
        : mount(MountOptions{files.dataFolder(), files.preferences.path(),
                             [baseUrl](ServiceLocator &locator) {
                                 locator.setInstance<ApiClient>(std::make_shared<ApiClient>(
                                     locator.get<QNetworkAccessManager>(), locator.get<LoggingInterceptor>(),
                                     locator.get<PreferenceStore>(), baseUrl));
                             },
                             false})
        , prefs(sl().get<PreferenceStore>())
        , api(sl().get<ApiClient>())
        , database(*sl().get<DatabaseHelper>())
        , images(*sl().get<ImageStore>())
        , navigator(root().navigator())
        , messenger(root().messenger())
        , auth(holder<CustomAuthProvider>())
        , splash(holder<SplashProvider>())
        , profile(holder<ProfileProvider>())
        , config(holder<ConfigProvider>())
        , localization(holder<LocalizationProvider>())
        , orders(holder<OrderProvider>())
        , products(holder<ProductProvider>())
        , categories(holder<CategoryProvider>())
        , selling(root().selling())
        , main(holder<MainProvider>())
        , reservations(holder<ReservationProvider>()) {}

    [[nodiscard]] ScreenContext context() { return ScreenContext{&navigator, &messenger, &splash}; }

    /// Signs in with `token` (as a successful login leaves it) and loads the user record.
    bool signIn(const QString &token) {
        prefs->setString("token", token);
        api->updateHeader(token);
        return blockOn(profile.getUserInfo()).isSuccess;
    }

    /// Waits until every record step and re-read of the downloads has ended.
    bool waitUntilSettled(int timeoutMs = 60000) {
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (products.isSettled() && categories.isSettled())
                loop.quit();
        });
        timer.start(10);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return products.isSettled() && categories.isSettled();
    }

    /// The full first-run load for the signed-in user, to its end.
    bool download() {
        blockOn(main.loadAndCacheData(context(), profile.branchName()));
        return waitUntilSettled() && main.progress() == 100;
    }

    qint64 rowCount(const char *table) {
        const auto rows = blockOn(database.select(std::string("SELECT COUNT(*) AS n FROM ") + table));
        return rows.at(0).at("n").get<qint64>();
    }

    [[nodiscard]] AppRoot &root() { return mount.root(); }
    template <class T> T &holder() { return *root().providers().get<T>(); }

    MountedRoot mount;
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<ApiClient> api;
    DatabaseHelper &database;
    ImageStore &images;
    Navigator &navigator;
    Messenger &messenger;
    CustomAuthProvider &auth;
    SplashProvider &splash;
    ProfileProvider &profile;
    ConfigProvider &config;
    LocalizationProvider &localization;
    OrderProvider &orders;
    ProductProvider &products;
    CategoryProvider &categories;
    SellingState &selling;
    MainProvider &main;
    ReservationProvider &reservations;
};

} // namespace brimvale::test
