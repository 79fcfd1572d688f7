#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "page_link.h"
#include "provider/custom_auth_provider.h"
#include "provider/profile_provider.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace brimvale {

/// The login page's logic: the remembered credentials, the login button and
/// what follows a successful sign-in.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(LoginController)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::CustomAuthProvider *auth READ auth WRITE setAuth REQUIRED)
    Q_PROPERTY(brimvale::ProfileProvider *profile READ profile WRITE setProfile REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger REQUIRED)
public:
    struct Links {
        CustomAuthProvider *auth = nullptr;
        ProfileProvider *profile = nullptr;
        Navigator *navigator = nullptr;
        Messenger *messenger = nullptr;
    };

    /// Nothing to work with until the page sets the links.
    explicit LoginController(QObject *parent = nullptr);
    LoginController(Links links, QObject *parent = nullptr);

    BRIMVALE_PAGE_LINK(CustomAuthProvider, auth, setAuth)
    BRIMVALE_PAGE_LINK(ProfileProvider, profile, setProfile)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
    BRIMVALE_PAGE_LINK(Messenger, messenger, setMessenger)

    /// Reads the remembered email and password; rememberedCredentials follows.
    Q_INVOKABLE void loadRememberedCredentials();
    /// Signs in with the trimmed texts; on success remembers or forgets them
    /// (by the remember-me box), loads the user record and opens the loading page.
    Q_INVOKABLE void login(const QString &email, const QString &password);

    [[nodiscard]] QCoro::Task<bool> loginAsync(QString email, QString password);

signals:
    void rememberedCredentials(const QString &email, const QString &password);
    /// The login flow ended; `signedIn` when the loading page was opened.
    void loginFinished(bool signedIn);

private:
    [[nodiscard]] QCoro::Task<void> _loadRemembered();
    [[nodiscard]] QCoro::Task<bool> performLogin();

    Links m_links;
};

/// The sign-out confirmation's "yes": removes the stored token, empties the
/// box "myBox" and opens the login page.
class SignOutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SignOutController)
    Q_PROPERTY(brimvale::CustomAuthProvider *auth READ auth WRITE setAuth REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
public:
    struct Links {
        CustomAuthProvider *auth = nullptr;
        Navigator *navigator = nullptr;
    };

    /// Nothing to work with until the page sets the links.
    explicit SignOutController(QObject *parent = nullptr);
    SignOutController(Links links, QObject *parent = nullptr);

    BRIMVALE_PAGE_LINK(CustomAuthProvider, auth, setAuth)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)

    /// Signs out and makes the login page the only page: the dashboard and
    /// everything above it close, with their timers and requests.
    Q_INVOKABLE void signOut();

    /// The shared part: token removed, "myBox" emptied.
    static void clearSession(CustomAuthProvider &auth);

private:
    Links m_links;
};

} // namespace brimvale
