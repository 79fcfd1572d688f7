#include "startup.h"

#include "di_container.h"
#include "logging.h"
#include "platform/box_store.h"
#include "platform/data_folder.h"
#include "platform/method_channel.h"
#include "platform/push_messaging.h"
#include "provider/currency_setting.h"
#include "sql/database_helper.h"
#include "sql/database_schema.h"
#include "sql/sqlite_binding.h"
#include "utill/app_constants.h"
#include "platform/preference_store.h"
#include "utill/api_base_url.h"
#include "utill/http_connection_settings.h"
#include "utill/server_settings.h"

namespace brimvale {

namespace {
[[noreturn]] void fail(const char *step, const std::exception &e) {
    throw StartupError(std::string(step) + ": " + e.what());
}
} // namespace

QCoro::Task<void> runStartupSteps(StartupOptions options) {
    // The environment's server obeys the rule of the command line's.
    if (const QString refused = ApiBaseUrl::refusedEnvironmentUrl(); !refused.isEmpty())
        throw StartupError("BRIMVALE_API_BASE_URL must be https, or http to a loopback host: " + refused.toStdString());

    try {
        initializeSqliteBinding();
    } catch (const std::exception &e) {
        fail("SQLite", e);
    }

    co_await PushMessaging::initializeApp();

    // Window metrics (size, pixel ratio) reach the scene graph through Qt's
    // own high-DPI handling; there is nothing to forward by hand.

    try {
        co_await init();
    } catch (const std::exception &e) {
        fail("service registry", e);
    }

    // The chosen currency sign is in force before the first amount is drawn.
    (void)sl().get<CurrencySetting>();

    const QString documents = co_await DataFolder::documentsDirectory();
    DataFolder::setOverride(options.dataDir);
    const QString dataFolder = DataFolder::forDocuments(documents);
    DataFolder::setPath(dataFolder);

    try {
        co_await BoxStore::init(dataFolder);
        co_await BoxStore::openBox(QString::fromLatin1(AppConstants::kBoxName));
    } catch (const std::exception &e) {
        fail("box store", e);
    }
    qCInfo(lcApp) << "data folder:" << dataFolder;

    // The local file is opened (and moved to this version's schema) before
    // anything shows; a file of a newer program stops the start with its reason.
    try {
        std::string probe = "SELECT 1";
        (void)co_await sl().get<DatabaseHelper>()->select(std::move(probe));
    } catch (const SchemaTooNewError &e) {
        fail("local database", e);
    } catch (const std::exception &e) {
        // Other failures are told where the file is used, as before.
        qCWarning(lcDb) << "the local database could not be opened at start:" << e.what();
    }

    // The server the settings keep, unless the command line or the
    // environment chose one; a CA file given on the command line is read
    // now, once, and must hold a certificate; kept ones that no longer do
    // are only logged.
    QByteArray caOverride;
    if (!options.caFile.isEmpty()) {
        caOverride = ServerSettings::readCaFile(options.caFile);
        if (HttpConnectionSettings::certificatesOf(caOverride).isEmpty())
            throw StartupError("HTTP settings: no certificate could be read from " + options.caFile.toStdString());
    }
    ServerSettings::setCaOverride(caOverride);
    PreferenceStore serverSettings(ServerSettings::filePath());
    (void)ServerSettings::load(serverSettings);

    static MethodChannel channel(QString::fromLatin1(AppConstants::kMethodChannel));
    channel.setMethodCallHandler(&handleAppChannelCall);
}

void releaseStartupSteps() {
    sl().reset();
    BoxStore::reset();
    DataFolder::setOverride({});
    DataFolder::setPath({});
    ServerSettings::setCaOverride({});
    HttpConnectionSettings::trustForOrigin({}, {});
    ApiBaseUrl::setStored({});
}

} // namespace brimvale
