#pragma once

#include "service_locator.h"

#include <QObject>

#include <array>
#include <memory>
#include <string_view>

namespace brimvale {

class ThemeProvider;
class TimerProvider;
class SplashProvider;
class LanguageProvider;
class CategoryProvider;
class ProductProvider;
class LocalizationProvider;
class CustomAuthProvider;
class OrderProvider;
class ProfileProvider;
class MainProvider;
class ReservationProvider;
class HomeProvider;
class ConfigProvider;
class CartProvider;

/// The slot of each root state holder, in mounting order.
template <class T> struct RootSlot;
#define BRIMVALE_ROOT_SLOT(Type, Index)                                                                               \
    template <> struct RootSlot<Type> {                                                                                \
        static constexpr int index = Index;                                                                            \
        static constexpr std::string_view name = #Type;                                                                \
    };
BRIMVALE_ROOT_SLOT(ThemeProvider, 0)
BRIMVALE_ROOT_SLOT(TimerProvider, 1)
BRIMVALE_ROOT_SLOT(SplashProvider, 2)
BRIMVALE_ROOT_SLOT(LanguageProvider, 3)
BRIMVALE_ROOT_SLOT(CategoryProvider, 4)
BRIMVALE_ROOT_SLOT(ProductProvider, 5)
BRIMVALE_ROOT_SLOT(LocalizationProvider, 6)
BRIMVALE_ROOT_SLOT(CustomAuthProvider, 7)
BRIMVALE_ROOT_SLOT(OrderProvider, 8)
BRIMVALE_ROOT_SLOT(ProfileProvider, 9)
BRIMVALE_ROOT_SLOT(MainProvider, 10)
BRIMVALE_ROOT_SLOT(ReservationProvider, 11)
BRIMVALE_ROOT_SLOT(HomeProvider, 12)
BRIMVALE_ROOT_SLOT(ConfigProvider, 13)
BRIMVALE_ROOT_SLOT(CartProvider, 14)
#undef BRIMVALE_ROOT_SLOT

/// The other root holders a holder is built with: its registry factory takes
/// them as plain references (registerFactoryWith), and the root hands it its own.
template <class... T> struct BuiltWith {};
template <class T> struct RootNeeds {
    using type = BuiltWith<>;
};
template <> struct RootNeeds<ProductProvider> {
    using type = BuiltWith<ConfigProvider, ProfileProvider>;
};
template <> struct RootNeeds<CategoryProvider> {
    using type = BuiltWith<ConfigProvider, LocalizationProvider>;
};
template <> struct RootNeeds<MainProvider> {
    using type = BuiltWith<ConfigProvider, ProductProvider, CategoryProvider, OrderProvider>;
};

/// The fifteen state holders mounted above the app root. Each is built from
/// its registry factory the first time something looks it up (with the other
/// holders it is built with), then lives as long as the root; they are
/// disposed in reverse mounting order.
class RootProviders final {
public:
    static constexpr int kCount = 15;

    explicit RootProviders(ServiceLocator &locator) : m_locator(locator) {}
    ~RootProviders() {
        for (int i = kCount - 1; i >= 0; --i)
            m_slots[size_t(i)].reset();
    }
    RootProviders(const RootProviders &) = delete;
    RootProviders &operator=(const RootProviders &) = delete;

    template <class T> [[nodiscard]] T *get() {
        auto &slot = m_slots[size_t(RootSlot<T>::index)];
        if (!slot)
            slot = build(RootSlot<T>::index);
        return static_cast<T *>(slot.get());
    }
    template <class T> [[nodiscard]] bool isCreated() const { return m_slots[size_t(RootSlot<T>::index)] != nullptr; }

private:
    /// The holder of slot `index` from its registry factory, with the root's
    /// own holders it is built with.
    [[nodiscard]] std::shared_ptr<QObject> build(int index);
    template <class T, class... Needs> std::shared_ptr<QObject> buildWith(BuiltWith<Needs...>);

    ServiceLocator &m_locator;
    std::array<std::shared_ptr<QObject>, kCount> m_slots;
};

} // namespace brimvale
