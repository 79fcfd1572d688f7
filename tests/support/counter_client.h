#pragma once

// The client's state holders wired to one back-end URL, one preference file,
// one database file and one picture folder, as the app root wires them, but
// without a window: what the first-run and start-up tests drive.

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

/// One run of the client over `files`.
struct CounterClient {
    CounterClient(const CounterFiles &files, const QString &baseUrl)
        : prefs(files.preferences.open())
        , api(std::make_shared<ApiClient>(std::make_shared<QNetworkAccessManager>(),
                                          std::make_shared<LoggingInterceptor>(200), prefs, baseUrl))
        , database(files.databasePath())
        , images(files.dataFolder())
        , auth(std::make_shared<AuthRepo>(api, prefs))
        , splash(std::make_shared<SplashRepo>(prefs))
        , profile(std::make_shared<ProfileRepo>(api), prefs)
        , config(std::make_shared<ConfigRepo>(api), database)
        , localization(prefs)
        , orders(std::make_shared<OrderRepo>(api), database)
        , products(std::make_shared<ProductRepo>(api), links())
        , categories(std::make_shared<CategoryRepo>(api), links())
        , main(MainLinks{&config, &products, &categories, &orders})
        , reservations(std::make_shared<ReservationRepo>(api)) {}

    CatalogueLinks links() {
        return CatalogueLinks{&database, &images, &profile, &config, &localization};
    }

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

    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<ApiClient> api;
    DatabaseHelper database;
    ImageStore images;
    Navigator navigator;
    Messenger messenger;
    CustomAuthProvider auth;
    SplashProvider splash;
    ProfileProvider profile;
    ConfigProvider config;
    LocalizationProvider localization;
    OrderProvider orders;
    ProductProvider products;
    CategoryProvider categories;
    SellingState selling{products, categories};
    MainProvider main;
    ReservationProvider reservations;
};

} // namespace brimvale::test
