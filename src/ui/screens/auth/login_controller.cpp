/*
 * Runs both ends of a session. loginAsync awaits the provider's answer, stores or clears the
 * remembered credentials, then performLogin loads the user record and opens the loading page;
 * sign-out clears the session and then replaces the page. The controller may be destroyed during a
 * wait, so each coroutine holds a QPointer to it and tests that before touching a member again.
 */
#include "login_controller.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "platform/box_store.h"
#include "provider/custom_auth_provider.h"
#include "provider/profile_provider.h"
#include "utill/detach.h"

#include <QPointer>

namespace brimvale {

LoginController::LoginController(QObject *parent)
    : LoginController(Links{}, parent) {}

LoginController::LoginController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void LoginController::loadRememberedCredentials() { detach(_loadRemembered(), "reading the remembered sign-in"); }

QCoro::Task<void> LoginController::_loadRemembered() {
    QPointer<LoginController> self(this);
    const QString email = m_links.auth->getUserEmail();
    // The email is read before the wait and kept in the coroutine's frame, so afterwards only self
    // is needed.
    const QString password = co_await m_links.auth->getUserPassword();
    if (self)
        emit rememberedCredentials(email, password);
}

void LoginController::login(const QString &email, const QString &password) {
    detach(loginAsync(email, password), "the sign-in");
}

QCoro::Task<bool> LoginController::loginAsync(QString email, QString password) {
    QPointer<LoginController> self(this);
    email = email.trimmed();
    password = password.trimmed();
    const ResponseModel result = co_await m_links.auth->login(email, password);
    // A controller that is gone emits no loginFinished; the task just gives false.
    if (!self)
        co_return false;
    if (!result.isSuccess) {
        emit loginFinished(false);
        co_return false;
    }
    // Remembering is a convenience: its failure is told but stops nothing.
    SecretStore::Result stored;
    if (m_links.auth->isActiveRememberMe())
        stored = co_await m_links.auth->saveUserEmailAndPassword(email, password);
    else
        stored = co_await m_links.auth->clearUserEmailAndPassword();
    if (!self)
        co_return false;
    // A failure here, or with the token below, shows a message and the sign-in goes on. The
    // messenger is tested since it may be unset.
    if (!stored.ok && m_links.messenger)
        m_links.messenger->showCustomSnackBar(
            getTranslated(QStringLiteral("password_not_remembered")).arg(stored.error));
    if (!m_links.auth->tokenStoreError().isEmpty() && m_links.messenger)
        m_links.messenger->showCustomSnackBar(
            getTranslated(QStringLiteral("sign_in_not_kept")).arg(m_links.auth->tokenStoreError()));
    const bool opened = co_await performLogin();
    if (self)
        emit loginFinished(opened);
    co_return opened;
}

QCoro::Task<bool> LoginController::performLogin() {
    QPointer<LoginController> self(this);
    (void)co_await m_links.profile->getUserInfo();
    // The result of getUserInfo is dropped; a user record being there afterwards is what counts as
    // success.
    if (!self || !m_links.profile->userInfoModel())
        co_return false;
    m_links.navigator->push(QStringLiteral("LoadingScreen"));
    co_return true;
}

SignOutController::SignOutController(QObject *parent)
    : SignOutController(Links{}, parent) {}

SignOutController::SignOutController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void SignOutController::clearSession(CustomAuthProvider &auth) {
    auth.clearSharedData();
    if (auto box = BoxStore::box(QStringLiteral("myBox")))
        box->clear();
    qCInfo(lcApp) << "signed out";
}

void SignOutController::signOut() {
    // Both links must be set by now. The session is cleared first, so the login page opens without
    // it.
    clearSession(*m_links.auth);
    m_links.navigator->setHome(QStringLiteral("LoginScreen"));
}

} // namespace brimvale
