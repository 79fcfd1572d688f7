/*
 * Owns what lives above the window and ties the state holders to the navigator, the messenger and
 * the background workers. A session end reported by SplashProvider arrives in showSessionEnded(),
 * which leads back to the login page. The selling state, the uploader and the cart keeper are made
 * on first request and wired to the holders' signals at that moment. Their destruction order
 * matters, because they refer to holders in m_providers. Loading texts reads the stored locale, so
 * chooseLanguage() stores the choice first and then loads.
 */
#include "app_root.h"
#include "data/datasource/remote/client/api_client.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "platform/box_store.h"
#include "platform/clock.h"
#include "platform/online_status.h"
#include "provider/cart_keeper.h"
#include "provider/cart_provider.h"
#include "provider/currency_setting.h"
#include "provider/till_settings.h"
#include "provider/day_book.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/localization_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "provider/selling_state.h"
#include "provider/order_provider.h"
#include "provider/order_uploader.h"
#include "provider/splash_provider.h"
#include "data/repository/order_upload_repo.h"
#include "platform/preference_store.h"
#include "sql/database_helper.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brimvale {

// m_navigator is the connection's context, so the connection ends with it. It is destroyed before
// m_providers, so a late report cannot reach a navigator that is gone.
AppRoot::AppRoot(ServiceLocator &locator)
    : m_locator(locator)
    , m_providers(locator) {
    // The one place that answers the end of a sign-in, wherever it was met.
    QObject::connect(m_providers.get<SplashProvider>(), &SplashProvider::sessionEnded, &m_navigator,
                     [this](SplashProvider::SessionEnd reason) { showSessionEnded(reason); });
}

// Several calls failing together may each report the end. The first one leaves the login page
// alone, and the later ones return at the route check, so the cashier is told once.
void AppRoot::showSessionEnded(SplashProvider::SessionEnd reason) {
    // The login page already stands alone: nobody was signed in to tell.
    if (m_navigator.routes() == QStringList{QStringLiteral("LoginScreen")})
        return;
    // As "Logout" ends: the box emptied, and the login page the only page;
    // every page, dialog and sheet of the old session closes, once.
    if (auto box = BoxStore::box(QStringLiteral("myBox")))
        box->clear();
    m_navigator.setHome(QStringLiteral("LoginScreen"));
    // (A root run without a window may have no texts loaded: nothing to tell then.)
    const AppLocalization *texts = AppLocalization::of();
    // With no default branch, a compiler can warn when a new SessionEnd value has no case here.
    switch (reason) {
    case SplashProvider::SessionEnd::Rejected:
        if (texts)
            m_messenger.showCustomSnackBar(texts->translate(QStringLiteral("sign_in_ended")), true);
        break;
    }
    qCInfo(lcApp) << "the sign-in ended:" << reason;
}

// The keeper and the uploader go first because both work on holders in m_providers. The translator
// is taken out of the application before its pointer frees it.
AppRoot::~AppRoot() {
    m_cartKeeper.reset();
    m_uploader.reset();
    if (m_toolkitTranslator)
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
}

// The returned reference stays good for the life of this root, since m_selling is never replaced
// once made.
SellingState &AppRoot::selling() {
    if (!m_selling)
        m_selling = std::make_unique<SellingState>(*m_providers.get<ProductProvider>(),
                                                   *m_providers.get<CategoryProvider>());
    return *m_selling;
}

// This and the other service getters ask the registry on each call and keep nothing here.
Clock &AppRoot::clock() { return *m_locator.get<Clock>(); }

OnlineStatus &AppRoot::onlineStatus() { return *m_locator.get<OnlineStatus>(); }

// ApiClient::send() updates this object when a call is answered or fails in transport.
BackOfficeReach &AppRoot::backOfficeReach() { return m_locator.get<ApiClient>()->reach(); }

CurrencySetting &AppRoot::currency() { return *m_locator.get<CurrencySetting>(); }

TillSettings &AppRoot::till() { return *m_locator.get<TillSettings>(); }

DayBook &AppRoot::dayBook() { return *m_locator.get<DayBook>(); }

// The connections are made together with the object, so repeated calls cannot double them. Until
// the first call none of these signals starts an upload. The uploader is the receiver, so its
// reset in the destructor drops them.
OrderUploader &AppRoot::uploader() {
    if (!m_uploader) {
        auto *orders = m_providers.get<OrderProvider>();
        auto *config = m_providers.get<ConfigProvider>();
        m_uploader = std::make_unique<OrderUploader>(*m_locator.get<DatabaseHelper>(), m_locator.get<OrderUploadRepo>(),
                                                     m_locator.get<PreferenceStore>(), &onlineStatus(),
                                                     m_providers.get<SplashProvider>(),
                                                     Clock::nowOf(m_locator.get<Clock>()));
        QObject::connect(orders, &OrderProvider::orderSaved, m_uploader.get(), &OrderUploader::uploadNow);
        QObject::connect(orders, &OrderProvider::orderVoided, m_uploader.get(), &OrderUploader::uploadNow);
        QObject::connect(config, &ConfigProvider::uploadCapabilityRead, m_uploader.get(), &OrderUploader::uploadNow);
    }
    return *m_uploader;
}

CartKeeper &AppRoot::cartKeeper() {
    if (!m_cartKeeper) {
        m_cartKeeper = std::make_unique<CartKeeper>(*m_locator.get<DatabaseHelper>(), *m_providers.get<CartProvider>(),
                                                    Clock::nowOf(m_locator.get<Clock>()));
        // The same signal also starts the uploader when that was made; the two do not depend on
        // each other.
        QObject::connect(m_providers.get<OrderProvider>(), &OrderProvider::orderSaved, m_cartKeeper.get(),
                         &CartKeeper::orderPlaced);
    }
    return *m_cartKeeper;
}

// The table is loaded before anything is replaced. If load() throws, the exception leaves here
// with the previous texts and the previous toolkit translator still in place.
QCoro::Task<void> AppRoot::loadTranslations() {
    const auto requested = m_providers.get<LocalizationProvider>()->locale();
    const auto locale = AppLocalization::Delegate::resolve(requested);
    auto table = co_await AppLocalization::Delegate::load(locale);
    AppLocalization::install(std::move(table));

    // The toolkit's own texts for its standard controls, where a catalogue
    // exists; the previous language's go first.
    m_toolkitTranslator.reset();
    // The reset above is enough to uninstall the old one, as QTranslator's destructor removes it
    // from the application.
    auto translator = std::make_unique<QTranslator>();
    // "en" and "US" make "en_US", for which Qt looks for qt_en_US and then for shorter names such
    // as qt_en.
    const QLocale qtLocale(locale.languageCode + QLatin1Char('_') + locale.countryCode);
    if (translator->load(qtLocale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Installed only when a catalogue was found. Otherwise the new translator is freed here,
        // m_toolkitTranslator stays empty and Qt's standard controls show their built-in texts.
        QCoreApplication::installTranslator(translator.get());
        m_toolkitTranslator = std::move(translator);
    }
    qCDebug(lcApp) << "texts loaded for" << locale.languageCode << locale.countryCode;
}

QCoro::Task<bool> AppRoot::chooseLanguage(QString languageCode) {
    // The choice has to be stored first, because loadTranslations() takes no argument and reads
    // the locale from the same provider.
    if (!m_providers.get<LocalizationProvider>()->choose(languageCode))
        co_return false;
    co_await loadTranslations();
    co_return true;
}

} // namespace brimvale
