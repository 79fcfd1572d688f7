#include "splash_controller.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "utill/detach.h"

#include <QCoro/QCoroTimer>
#include <QScopeGuard>

namespace brimvale {

SplashController::SplashController(QObject *parent)
    : SplashController(Links{}, parent) {}

SplashController::SplashController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void SplashController::setDelays(std::chrono::milliseconds start, std::chrono::milliseconds settle) {
    m_startDelay = start;
    m_settleDelay = settle;
}

void SplashController::start() {
    if (m_started)
        return;
    m_started = true;
    // The subscription ends with this controller, i.e. with the page. A
    // status still waiting for its first answer reports the state at
    // subscription time first, which is no change.
    m_skipFirstReport = !m_links.online->known();
    m_subscription = connect(m_links.online, &OnlineStatus::kindsReported, this, &SplashController::_onConnectivity);
    QTimer::singleShot(m_startDelay, this, [this] { detach(_startChecks(), "the start-up checks"); });
}

QCoro::Task<void> SplashController::_startChecks() {
    QPointer<SplashController> self(this);
    // The token of a kept sign-in lives in the secret store, which answers
    // later; the first request must not leave before the client carries it.
    if (m_links.auth->isLoggedIn())
        (void)co_await m_links.auth->restoreSession();
    if (!self)
        co_return;
    detach(_checkLoginStatus(), "the login check");
    detach(m_links.config->getConfigInfoGeneral(), "the general configuration fetch");
}

void SplashController::_onConnectivity(const ConnectionKinds &kinds) {
    if (kinds.isEmpty())
        return;
    if (m_skipFirstReport) {
        m_skipFirstReport = false;
        return;
    }
    _handleConnectivityChange(kinds.first());
}

void SplashController::_handleConnectivityChange(ConnectionKind kind) {
    // Only wireless links count here; a wired-only machine reads as offline.
    const bool connected = Connectivity::isWirelessKind(kind);
    m_noticeText = getTranslated(connected ? QStringLiteral("connected") : QStringLiteral("no_connection"));
    m_noticeConnected = connected;
    emit noticeShown(m_noticeText, connected, connected ? 3000 : 6000 * 1000);
    if (connected)
        detach(_checkLoginStatus(), "the login check");
}

QCoro::Task<void> SplashController::_checkLoginStatus() {
    QPointer<SplashController> self(this);
    ++m_checksRunning;
    const auto ended = qScopeGuard([self] {
        if (self)
            --self->m_checksRunning;
    });
    if (!m_links.auth->isLoggedIn() || !co_await m_links.auth->restoreSession()) {
        if (self)
            _navigate(QStringLiteral("LoginScreen"));
        co_return;
    }
    if (!self)
        co_return;
    m_links.main->getAppDataFromSql();
    co_await QCoro::sleepFor(m_settleDelay);
    if (!self)
        co_return;
    // Judge what the local reads found, not what they found so far: a slow
    // disk must not send a user with a complete catalogue to a download.
    ++m_checksWaitingForReads;
    co_await m_links.main->waitForLocalReads();
    if (!self)
        co_return;
    --m_checksWaitingForReads;
    _navigate(m_links.main->checkAppInstallation() ? QStringLiteral("DashboardScreen")
                                                   : QStringLiteral("LoadingScreen"));
}

void SplashController::_navigate(const QString &page) {
    if (!m_destination.isEmpty())
        return; // an overlapping check already decided
    m_destination = page;
    QObject::disconnect(m_subscription);
    qCInfo(lcUi) << "splash goes to" << page;
    emit navigated(page);
    m_links.navigator->replace(page);
}

} // namespace brimvale
