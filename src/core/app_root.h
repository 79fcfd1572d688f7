#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "provider/root_providers.h"
#include "provider/splash_provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class QTranslator;

namespace brimvale {

class SellingState;
class Clock;
class OnlineStatus;
class BackOfficeReach;
class CurrencySetting;
class TillSettings;
class DayBook;
class OrderUploader;
class CartKeeper;

/// Everything above the app's window: the mounted state holders, the one
/// navigator, the messenger and the translation sources. It answers the end
/// of a sign-in that the session holder reports, from any page, dialog or
/// background task.
class AppRoot final {
public:
    explicit AppRoot(ServiceLocator &locator);
    ~AppRoot();
    AppRoot(const AppRoot &) = delete;
    AppRoot &operator=(const AppRoot &) = delete;

    [[nodiscard]] RootProviders &providers() { return m_providers; }
    [[nodiscard]] Navigator &navigator() { return m_navigator; }
    [[nodiscard]] Messenger &messenger() { return m_messenger; }
    /// The selling page's view of the catalogue, made over the product and
    /// category holders the first time it is asked for.
    [[nodiscard]] SellingState &selling();
    /// The services of the registry the pages are handed besides the holders.
    [[nodiscard]] Clock &clock();
    [[nodiscard]] OnlineStatus &onlineStatus();
    /// Whether the back office answered the last call (the API client's).
    [[nodiscard]] BackOfficeReach &backOfficeReach();
    [[nodiscard]] CurrencySetting &currency();
    [[nodiscard]] TillSettings &till();
    [[nodiscard]] DayBook &dayBook();
    /// The background upload of the counter's orders, made the first time
    /// it is asked for; it uploads after each stored order and whenever a
    /// configuration answer arrives.
    [[nodiscard]] OrderUploader &uploader();
    /// The uploader when it was made; none otherwise.
    [[nodiscard]] OrderUploader *madeUploader() const { return m_uploader.get(); }
    /// The keeper of the counter's cart on disk (the working cart and the
    /// held carts), made the first time it is asked for; it saves after
    /// each change of the cart once its restoreWorkingCart() has run.
    [[nodiscard]] CartKeeper &cartKeeper();
    /// The keeper when it was made; none otherwise.
    [[nodiscard]] CartKeeper *madeCartKeeper() const { return m_cartKeeper.get(); }

    /// Loads the translation table for the stored locale (resolved to an
    /// offered one) and installs it with the toolkit's own translations.
    /// Throws LocalizationError when the language file is missing or malformed.
    [[nodiscard]] QCoro::Task<void> loadTranslations();
    /// Makes `languageCode` the counter's language and loads its texts.
    /// False, with the texts unchanged, when it is not offered or cannot be
    /// kept.
    [[nodiscard]] QCoro::Task<bool> chooseLanguage(QString languageCode);

private:
    /// The sign-in ended (the session holder reports it): every page and
    /// dialog closes and the login page shows alone, with the reason told.
    void showSessionEnded(SplashProvider::SessionEnd reason);

    ServiceLocator &m_locator;
    RootProviders m_providers;
    std::unique_ptr<SellingState> m_selling; // goes before the holders it follows
    Navigator m_navigator;
    Messenger m_messenger;
    std::unique_ptr<QTranslator> m_toolkitTranslator;
    std::unique_ptr<OrderUploader> m_uploader; // goes before the holders it follows
    std::unique_ptr<CartKeeper> m_cartKeeper;  // goes before the cart it keeps
};

} // namespace brimvale
