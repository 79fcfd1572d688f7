/*
 * Registers C++ classes as QML singletons through stateless wrapper structs. On first use QML
 * calls a wrapper's create() with its engine, and rootOf() finds the root from that engine. The
 * object then comes by type from the root's providers() (rootHolder) or from an accessor of the
 * root itself (rootService). Both helpers mark it as owned by C++ before QML receives it.
 * attachRoot() must have run by then, since rootOf() aborts without a root.
 */
#pragma once

// The state holders and services of the app root, handed to QML as
// singletons. Each is created at its first use from QML, which is what makes
// the root's holders lazy: a holder no screen uses is never built. The root
// is the one handed to the engine (attachRoot); pages pass these down to
// their controllers as required properties.

#include "app_root.h"
#include "engine_root.h"
#include "platform/clock.h"
#include "platform/online_status.h"
#include "data/datasource/remote/client/back_office_reach.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/currency_setting.h"
#include "provider/custom_auth_provider.h"
#include "provider/home_provider.h"
#include "provider/localization_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "provider/reservation_provider.h"
#include "provider/selling_state.h"
#include "provider/splash_provider.h"
#include "provider/theme_provider.h"
#include "provider/day_book.h"
#include "provider/till_settings.h"
#include "provider/order_uploader.h"
#include "provider/cart_keeper.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace brimvale::ui {

// For types kept in the root's providers(). T is spelled out by the caller because the lookup is
// by type alone.
template <class T> T *rootHolder(QQmlEngine *engine) {
    T *holder = rootOf(engine).providers().get<T>();
    // QML takes ownership of what a singleton's create() returns unless told otherwise, and would
    // delete the holder together with the engine while the root still refers to it.
    QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
    return holder;
}

// For objects the root hands out through an accessor of their own. Taking a reference lets T be
// deduced and leaves no null case; the ownership mark is needed for the same reason as in
// rootHolder().
template <class T> T *rootService(T &service) {
    QJSEngine::setObjectOwnership(&service, QJSEngine::CppOwnership);
    return &service;
}

// The pattern of the wrappers below: QML_FOREIGN names the class to register, so the class itself
// needs no QML macros, and QML_NAMED_ELEMENT sets the name that pages write. To add one, choose
// rootHolder or rootService by where the root keeps the object.
struct ThemeProviderForeign {
    // Lets moc process a struct that is no QObject. The macro ends in a private section, so
    // create() needs the `public:` below even in a struct.
    Q_GADGET
    QML_FOREIGN(brimvale::ThemeProvider)
    QML_NAMED_ELEMENT(ThemeProvider)
    QML_SINGLETON
public:
    // The second argument is unused but belongs to the signature QML looks for. ColorResources
    // asks the same providers() for its ThemeProvider.
    static ThemeProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<ThemeProvider>(engine); }
};

// Separate from the Translations singleton, which is what pages ask for texts.
struct LocalizationProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::LocalizationProvider)
    QML_NAMED_ELEMENT(LocalizationProvider)
    QML_SINGLETON
public:
    static LocalizationProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<LocalizationProvider>(engine); }
};

struct HomeProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::HomeProvider)
    QML_NAMED_ELEMENT(HomeProvider)
    QML_SINGLETON
public:
    static HomeProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<HomeProvider>(engine); }
};

// Not used by SplashController, whose links are OnlineStatus, CustomAuthProvider, MainProvider,
// ConfigProvider and Navigator.
struct SplashProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::SplashProvider)
    QML_NAMED_ELEMENT(SplashProvider)
    QML_SINGLETON
public:
    static SplashProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<SplashProvider>(engine); }
};

// Fits the `auth` property that SplashController requires for restoring a kept sign-in.
struct CustomAuthProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::CustomAuthProvider)
    QML_NAMED_ELEMENT(CustomAuthProvider)
    QML_SINGLETON
public:
    static CustomAuthProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<CustomAuthProvider>(engine); }
};

struct OrderProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::OrderProvider)
    QML_NAMED_ELEMENT(OrderProvider)
    QML_SINGLETON
public:
    static OrderProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<OrderProvider>(engine); }
};

struct ProfileProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::ProfileProvider)
    QML_NAMED_ELEMENT(ProfileProvider)
    QML_SINGLETON
public:
    static ProfileProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<ProfileProvider>(engine); }
};

struct ConfigProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::ConfigProvider)
    QML_NAMED_ELEMENT(ConfigProvider)
    QML_SINGLETON
public:
    static ConfigProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<ConfigProvider>(engine); }
};

// Fits the `main` property of SplashController, which waits for its local reads before choosing
// between dashboard and download.
struct MainProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::MainProvider)
    QML_NAMED_ELEMENT(MainProvider)
    QML_SINGLETON
public:
    static MainProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<MainProvider>(engine); }
};

struct ProductProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::ProductProvider)
    QML_NAMED_ELEMENT(ProductProvider)
    QML_SINGLETON
public:
    static ProductProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<ProductProvider>(engine); }
};

struct CategoryProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::CategoryProvider)
    QML_NAMED_ELEMENT(CategoryProvider)
    QML_SINGLETON
public:
    static CategoryProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<CategoryProvider>(engine); }
};

struct CartProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::CartProvider)
    QML_NAMED_ELEMENT(CartProvider)
    QML_SINGLETON
public:
    static CartProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<CartProvider>(engine); }
};

// Comes from the root's own accessor, not from providers(), so it goes through rootService().
struct NavigatorForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    static Navigator *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).navigator()); }
};

struct CurrencySettingForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::CurrencySetting)
    QML_NAMED_ELEMENT(CurrencySetting)
    QML_SINGLETON
public:
    static CurrencySetting *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).currency()); }
};

// Fits the `till` property that ThermalPrinterForm requires; its changed signal refreshes that
// form.
struct TillSettingsForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::TillSettings)
    QML_NAMED_ELEMENT(TillSettings)
    QML_SINGLETON
public:
    static TillSettings *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).till()); }
};

struct DayBookForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::DayBook)
    QML_NAMED_ELEMENT(DayBook)
    QML_SINGLETON
public:
    static DayBook *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).dayBook()); }
};

// The QML name differs from the class: pages write OrderUpload, not OrderUploader.
struct OrderUploaderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::OrderUploader)
    QML_NAMED_ELEMENT(OrderUpload)
    QML_SINGLETON
public:
    static OrderUploader *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).uploader()); }
};

struct CartKeeperForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::CartKeeper)
    QML_NAMED_ELEMENT(CartKeeper)
    QML_SINGLETON
public:
    static CartKeeper *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).cartKeeper()); }
};

// A holder from providers(), although it stands among the services.
struct ReservationProviderForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::ReservationProvider)
    QML_NAMED_ELEMENT(ReservationProvider)
    QML_SINGLETON
public:
    static ReservationProvider *create(QQmlEngine *engine, QJSEngine *) { return rootHolder<ReservationProvider>(engine); }
};

// Fits the `online` property of SplashController, which subscribes to its kindsReported signal.
struct OnlineStatusForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::OnlineStatus)
    QML_NAMED_ELEMENT(OnlineStatus)
    QML_SINGLETON
public:
    static OnlineStatus *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).onlineStatus()); }
};

// Pages know this class as BackOffice. It is a separate object from OnlineStatus.
struct BackOfficeReachForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::BackOfficeReach)
    QML_NAMED_ELEMENT(BackOffice)
    QML_SINGLETON
public:
    static BackOfficeReach *create(QQmlEngine *engine, QJSEngine *) {
        return rootService(rootOf(engine).backOfficeReach());
    }
};

/// The counter's clock, which every page reads "now" and "today" from.
struct ClockForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::Clock)
    QML_NAMED_ELEMENT(Clock)
    QML_SINGLETON
public:
    static Clock *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).clock()); }
};

struct SellingStateForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::SellingState)
    QML_NAMED_ELEMENT(SellingState)
    QML_SINGLETON
public:
    static SellingState *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).selling()); }
};

// The accessor is the one switchLanguage() uses in C++ to report a language that could not be
// changed.
struct MessengerForeign {
    Q_GADGET
    QML_FOREIGN(brimvale::Messenger)
    QML_NAMED_ELEMENT(Messenger)
    QML_SINGLETON
public:
    static Messenger *create(QQmlEngine *engine, QJSEngine *) { return rootService(rootOf(engine).messenger()); }
};

} // namespace brimvale::ui
