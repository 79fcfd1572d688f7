#include "app_root.h"

#include "localization/app_localization.h"
#include "logging.h"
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

AppRoot::AppRoot(ServiceLocator &locator)
    : m_locator(locator)
    , m_providers(locator) {}

AppRoot::~AppRoot() {
    m_cartKeeper.reset();
    m_uploader.reset();
    if (m_toolkitTranslator)
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
}

SellingState &AppRoot::selling() {
    if (!m_selling)
        m_selling = std::make_unique<SellingState>(*m_providers.get<ProductProvider>(),
                                                   *m_providers.get<CategoryProvider>());
    return *m_selling;
}

Clock &AppRoot::clock() { return *m_locator.get<Clock>(); }

OnlineStatus &AppRoot::onlineStatus() { return *m_locator.get<OnlineStatus>(); }

CurrencySetting &AppRoot::currency() { return *m_locator.get<CurrencySetting>(); }

TillSettings &AppRoot::till() { return *m_locator.get<TillSettings>(); }

DayBook &AppRoot::dayBook() { return *m_locator.get<DayBook>(); }

OrderUploader &AppRoot::uploader() {
    if (!m_uploader) {
        auto *orders = m_providers.get<OrderProvider>();
        auto *config = m_providers.get<ConfigProvider>();
        const ScreenContext context{&m_navigator, &m_messenger, m_providers.get<SplashProvider>()};
        m_uploader = std::make_unique<OrderUploader>(*m_locator.get<DatabaseHelper>(), m_locator.get<OrderUploadRepo>(),
                                                     m_locator.get<PreferenceStore>(), &onlineStatus(), context,
                                                     Clock::nowOf(m_locator.get<Clock>()));
        QObject::connect(orders, &OrderProvider::orderSaved, m_uploader.get(), &OrderUploader::uploadNow);
        QObject::connect(config, &ConfigProvider::uploadCapabilityRead, m_uploader.get(), &OrderUploader::uploadNow);
    }
    return *m_uploader;
}

CartKeeper &AppRoot::cartKeeper() {
    if (!m_cartKeeper) {
        m_cartKeeper = std::make_unique<CartKeeper>(*m_locator.get<DatabaseHelper>(), *m_providers.get<CartProvider>(),
                                                    Clock::nowOf(m_locator.get<Clock>()));
        QObject::connect(m_providers.get<OrderProvider>(), &OrderProvider::orderSaved, m_cartKeeper.get(),
                         &CartKeeper::orderPlaced);
    }
    return *m_cartKeeper;
}

QCoro::Task<void> AppRoot::loadTranslations() {
    const auto requested = m_providers.get<LocalizationProvider>()->locale();
    const auto locale = AppLocalization::Delegate::resolve(requested);
    auto table = co_await AppLocalization::Delegate::load(locale);
    AppLocalization::install(std::move(table));

    // The toolkit's own texts for its standard controls, where a catalogue
    // exists; the previous language's go first.
    m_toolkitTranslator.reset();
    auto translator = std::make_unique<QTranslator>();
    const QLocale qtLocale(locale.languageCode + QLatin1Char('_') + locale.countryCode);
    if (translator->load(qtLocale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        m_toolkitTranslator = std::move(translator);
    }
    qCDebug(lcApp) << "texts loaded for" << locale.languageCode << locale.countryCode;
}

QCoro::Task<bool> AppRoot::chooseLanguage(QString languageCode) {
    if (!m_providers.get<LocalizationProvider>()->choose(languageCode))
        co_return false;
    co_await loadTranslations();
    co_return true;
}

} // namespace brimvale
