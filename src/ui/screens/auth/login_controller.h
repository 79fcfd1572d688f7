#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace brimvale {

class CustomAuthProvider;
class Messenger;
class Navigator;
class ProfileProvider;

/// The login page's logic: the remembered credentials, the login button and
/// what follows a successful sign-in.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(LoginController)
public:
    struct Links {
        CustomAuthProvider *auth = nullptr;
        ProfileProvider *profile = nullptr;
        Navigator *navigator = nullptr;
        Messenger *messenger = nullptr;
    };

    explicit LoginController(QObject *parent = nullptr);
    LoginController(Links links, QObject *parent = nullptr);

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
public:
    struct Links {
        CustomAuthProvider *auth = nullptr;
        Navigator *navigator = nullptr;
    };

    explicit SignOutController(QObject *parent = nullptr);
    SignOutController(Links links, QObject *parent = nullptr);

    /// Signs out and makes the login page the only page: the dashboard and
    /// everything above it close, with their timers and requests.
    Q_INVOKABLE void signOut();

    /// The shared part: token removed, "myBox" emptied.
    static void clearSession(CustomAuthProvider &auth);

private:
    Links m_links;
};

} // namespace brimvale
