#pragma once

#include "navigation/navigator.h"
#include "page_link.h"
#include "platform/online_status.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>

namespace brimvale {


/// The splash page's logic: connectivity notices, the general configuration
/// fetch, and the one decision where the app goes (login, dashboard or the
/// first-run download).
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SplashController)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeShown)
    Q_PROPERTY(bool noticeConnected READ noticeConnected NOTIFY noticeShown)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::OnlineStatus *online READ online WRITE setOnline REQUIRED)
    Q_PROPERTY(brimvale::CustomAuthProvider *auth READ auth WRITE setAuth REQUIRED)
    Q_PROPERTY(brimvale::MainProvider *main READ main WRITE setMain REQUIRED)
    Q_PROPERTY(brimvale::ConfigProvider *config READ config WRITE setConfig REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
public:
    struct Links {
        OnlineStatus *online = nullptr;
        CustomAuthProvider *auth = nullptr;
        MainProvider *main = nullptr;
        ConfigProvider *config = nullptr;
        Navigator *navigator = nullptr;
    };

    /// Nothing to work with until the page sets the links.
    explicit SplashController(QObject *parent = nullptr);
    SplashController(Links links, QObject *parent = nullptr);

    BRIMVALE_PAGE_LINK(OnlineStatus, online, setOnline)
    BRIMVALE_PAGE_LINK(CustomAuthProvider, auth, setAuth)
    BRIMVALE_PAGE_LINK(MainProvider, main, setMain)
    BRIMVALE_PAGE_LINK(ConfigProvider, config, setConfig)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)

    /// Follows the connectivity reports and arms the one-second start.
    Q_INVOKABLE void start();

    [[nodiscard]] QString noticeText() const { return m_noticeText; }
    [[nodiscard]] bool noticeConnected() const { return m_noticeConnected; }
    /// Where the app went, once it went somewhere.
    [[nodiscard]] QString destination() const { return m_destination; }
    /// Login checks under way (the start-up one and one per reconnection),
    /// and of those the ones waiting for the local reads to end.
    [[nodiscard]] int checksRunning() const { return m_checksRunning; }
    [[nodiscard]] int checksWaitingForReads() const { return m_checksWaitingForReads; }

    /// The first wait (1 s) and the settle wait (3 s); tests shorten them.
    void setDelays(std::chrono::milliseconds start, std::chrono::milliseconds settle);

signals:
    /// A connectivity notice replaces the one shown, for `durationMs`.
    void noticeShown(const QString &text, bool connected, int durationMs);
    void navigated(const QString &page);

private:
    void _onConnectivity(const ConnectionKinds &kinds);
    void _handleConnectivityChange(ConnectionKind kind);
    /// Puts a kept sign-in's token on the client, then starts the login check
    /// and the general configuration fetch side by side.
    [[nodiscard]] QCoro::Task<void> _startChecks();
    [[nodiscard]] QCoro::Task<void> _checkLoginStatus();
    void _navigate(const QString &page);

    Links m_links;
    bool m_skipFirstReport = false;
    bool m_started = false;
    QString m_noticeText;
    bool m_noticeConnected = false;
    QString m_destination;
    int m_checksRunning = 0;
    int m_checksWaitingForReads = 0;
    QMetaObject::Connection m_subscription;
    std::chrono::milliseconds m_startDelay{1000};
    std::chrono::milliseconds m_settleDelay{3000};
};

} // namespace brimvale
