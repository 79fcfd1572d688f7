#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "page_link.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "provider/profile_provider.h"
#include "provider/splash_provider.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace brimvale {


/// The loading page's logic: load the user record, download everything, then
/// open the dashboard; when the download stops, try again or sign out.
class LoadingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(LoadingController)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::ProfileProvider *profile READ profile WRITE setProfile REQUIRED)
    Q_PROPERTY(brimvale::MainProvider *main READ main WRITE setMain REQUIRED)
    Q_PROPERTY(brimvale::CustomAuthProvider *auth READ auth WRITE setAuth REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger REQUIRED)
    /// Wiped when the server no longer accepts the sign-in.
    Q_PROPERTY(brimvale::SplashProvider *splash READ splash WRITE setSplash REQUIRED)
public:
    struct Links {
        ProfileProvider *profile = nullptr;
        MainProvider *main = nullptr;
        CustomAuthProvider *auth = nullptr;
        Navigator *navigator = nullptr;
        Messenger *messenger = nullptr;
        SplashProvider *splash = nullptr;
    };

    /// Nothing to work with until the page sets the links.
    explicit LoadingController(QObject *parent = nullptr);
    LoadingController(Links links, QObject *parent = nullptr);

    BRIMVALE_PAGE_LINK(ProfileProvider, profile, setProfile)
    BRIMVALE_PAGE_LINK(MainProvider, main, setMain)
    BRIMVALE_PAGE_LINK(CustomAuthProvider, auth, setAuth)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
    BRIMVALE_PAGE_LINK(Messenger, messenger, setMessenger)
    BRIMVALE_PAGE_LINK(SplashProvider, splash, setSplash)

    /// Runs the load right after the first frame.
    Q_INVOKABLE void start();
    /// Runs the load again after it stopped.
    Q_INVOKABLE void retry();
    /// Gives up: signs out and shows the login page.
    Q_INVOKABLE void signOut();

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QCoro::Task<void> startLoading();

signals:
    void runningChanged();

private:
    void setRunning(bool running);

    Links m_links;
    bool m_running = false;
};

} // namespace brimvale
