/*
 * Turns a slot number known only at run time back into a class, so that the header's get can ask
 * the service locator for the right root holder. build picks the class, buildWith fetches the
 * holders it needs through get, and those calls may come back into build for slots that are still
 * empty. The result lands in m_slots, which makes later lookups return the same instance.
 */
#include "root_providers.h"

#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/localization_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "provider/reservation_provider.h"
#include "provider/splash_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"

#include <stdexcept>
#include <string>

namespace brimvale {

// The pack is deduced from the BuiltWith tag, and its classes must match the registration in kind
// and order, or the locator throws std::logic_error. A slot is filled only after its build
// returns, so two holders that need each other would recurse without end.
template <class T, class... Needs> std::shared_ptr<QObject> RootProviders::buildWith(BuiltWith<Needs...>) {
    if constexpr (sizeof...(Needs) == 0)
        return m_locator.get<T>();
    else
        return m_locator.get<T>(*get<Needs>()...);
}

// For example, slot 10 is MainProvider: its first lookup also creates the config, product,
// category and order holders if absent, and through them the profile and localization ones.
std::shared_ptr<QObject> RootProviders::build(int index) {
    switch (index) {
    case RootSlot<ThemeProvider>::index: return buildWith<ThemeProvider>(RootNeeds<ThemeProvider>::type{});
    case RootSlot<TimerProvider>::index: return buildWith<TimerProvider>(RootNeeds<TimerProvider>::type{});
    case RootSlot<SplashProvider>::index: return buildWith<SplashProvider>(RootNeeds<SplashProvider>::type{});
    case RootSlot<LanguageProvider>::index: return buildWith<LanguageProvider>(RootNeeds<LanguageProvider>::type{});
    case RootSlot<CategoryProvider>::index: return buildWith<CategoryProvider>(RootNeeds<CategoryProvider>::type{});
    case RootSlot<ProductProvider>::index: return buildWith<ProductProvider>(RootNeeds<ProductProvider>::type{});
    case RootSlot<LocalizationProvider>::index: return buildWith<LocalizationProvider>(RootNeeds<LocalizationProvider>::type{});
    case RootSlot<CustomAuthProvider>::index: return buildWith<CustomAuthProvider>(RootNeeds<CustomAuthProvider>::type{});
    case RootSlot<OrderProvider>::index: return buildWith<OrderProvider>(RootNeeds<OrderProvider>::type{});
    case RootSlot<ProfileProvider>::index: return buildWith<ProfileProvider>(RootNeeds<ProfileProvider>::type{});
    case RootSlot<MainProvider>::index: return buildWith<MainProvider>(RootNeeds<MainProvider>::type{});
    case RootSlot<ReservationProvider>::index: return buildWith<ReservationProvider>(RootNeeds<ReservationProvider>::type{});
    case RootSlot<HomeProvider>::index: return buildWith<HomeProvider>(RootNeeds<HomeProvider>::type{});
    case RootSlot<ConfigProvider>::index: return buildWith<ConfigProvider>(RootNeeds<ConfigProvider>::type{});
    case RootSlot<CartProvider>::index: return buildWith<CartProvider>(RootNeeds<CartProvider>::type{});
    default: throw std::logic_error("no root holder in slot " + std::to_string(index));
    }
}

} // namespace brimvale
