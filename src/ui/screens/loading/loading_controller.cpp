/*
 * Runs the first load as a coroutine: fetch the user record, download the data for the user's
 * branch, then replace the page with the dashboard. Without a user record it goes to the login
 * page. An incomplete download leaves the page open with running false, from where retry() or
 * signOut() continues.
 */
#include "loading_controller.h"

#include "logging.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "provider/splash_provider.h"
#include "provider/profile_provider.h"
#include "screens/auth/login_controller.h"
#include "utill/detach.h"

#include <QPointer>
#include <QTimer>

namespace brimvale {

LoadingController::LoadingController(QObject *parent)
    : LoadingController(Links{}, parent) {}

LoadingController::LoadingController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void LoadingController::start() {
    // Goes through the event loop with this object as context, so the call is dropped if the
    // controller is destroyed first.
    QTimer::singleShot(0, this, [this] { detach(startLoading(), "the first-run load"); });
}

void LoadingController::retry() {
    // Ignored while a load is under way, so repeated presses do not start a second one alongside
    // it.
    if (!m_running)
        detach(startLoading(), "the first-run load");
}

void LoadingController::signOut() {
    SignOutController::clearSession(*m_links.auth);
    m_links.navigator->setHome(QStringLiteral("LoginScreen"));
}

void LoadingController::setRunning(bool running) {
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}

QCoro::Task<void> LoadingController::startLoading() {
    // The controller can be destroyed while the coroutine is suspended, so this pointer is checked
    // after each await before any member is touched.
    QPointer<LoadingController> self(this);
    setRunning(true);
    try {
        (void)co_await m_links.profile->getUserInfo();
    } catch (const std::exception &e) {
        // A failed request does not end the load; what decides is whether the provider holds a
        // user record afterwards.
        qCWarning(lcApp) << "user record not loaded:" << e.what();
    }
    if (!self)
        co_return;
    qCInfo(lcApp) << "test installation";
    if (!m_links.profile->userInfoModel()) {
        setRunning(false);
        m_links.navigator->replace(QStringLiteral("LoginScreen"));
        co_return;
    }
    const QString branch = m_links.profile->userInfoModel()->branchName.value_or(QString());
    // A named context: g++ 12 destroys a braced temporary inside a co_await
    // expression twice.
    const ScreenContext context{m_links.navigator, m_links.messenger, m_links.splash};
    co_await m_links.main->loadAndCacheData(context, branch);
    if (!self)
        co_return;
    // Cleared before the progress check, so a download that stopped at 60, say, can be retried.
    setRunning(false);
    // A sign-in rejected during the load ended the session: the root already
    // shows the login page, and no dashboard may open over it.
    if (m_links.main->progress() == 100 && m_links.navigator->currentPage() == QLatin1String("LoadingScreen")) {
        qCInfo(lcApp) << "success installation";
        m_links.navigator->replace(QStringLiteral("DashboardScreen"));
    }
}

} // namespace brimvale
