/*
 * Drives signing in and out through AuthRepo and holds the state the login screens show. login()
 * raises the loading flag, sends the request, and on a usable token saves it and then registers
 * the device; other outcomes leave a message instead. Storage of tokens and credentials stays with
 * the repository, to which the remaining calls are forwarded.
 */
#include "custom_auth_provider.h"

#include "data/repository/auth_repo.h"
#include "localization/app_localization.h"
#include "logging.h"

#include <QPointer>

namespace brimvale {

CustomAuthProvider::CustomAuthProvider(std::shared_ptr<AuthRepo> repo, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo)) {}

QCoro::Task<ResponseModel> CustomAuthProvider::login(QString email, QString password) {
    m_isLoading = true;
    m_loginErrorMessage.clear();
    emit changed();

    ResponseModel result;
    QPointer<CustomAuthProvider> self(this);
    const ApiResponse response = co_await m_repo->login(email, password);
    if (!self)
        co_return result;
    const auto *body = response.isOk() ? &response.response->body : nullptr;
    // The iterator is a default one when the body is not an object. The condition below tests
    // is_object() before comparing it, so a bare list, say, falls through to the "no token"
    // branch.
    const auto token = body && body->is_object() ? body->find("token") : nlohmann::ordered_json::const_iterator();
    if (body && body->is_object() && token != body->end() && token->is_string()) {
        const SecretStore::Result kept = co_await m_repo->saveUserToken(QString::fromStdString(token->get<std::string>()));
        if (!self)
            co_return result;
        // A token that could not be stored does not fail the sign-in: isSuccess still becomes
        // true, and the reason is left for tokenStoreError().
        m_tokenStoreError = kept.ok ? QString() : kept.error;
        // The registration's outcome does not decide the sign-in.
        co_await m_repo->updateToken();
        if (!self)
            co_return result;
        result.isSuccess = true;
    } else if (response.isOk()) {
        // The request succeeded but had no text token, so response.message() is not used and a
        // translated text, with an English fallback, is shown.
        m_loginErrorMessage = getTranslatedOr(QStringLiteral("error_unprocessable"), QStringLiteral("Unable to process the data"));
        qCWarning(lcNet) << "sign-in answer carried no token";
    } else {
        m_loginErrorMessage = response.message();
    }

    m_isLoading = false;
    emit changed();
    co_return result;
}

bool CustomAuthProvider::isLoggedIn() const { return m_repo->isLoggedIn(); }

QCoro::Task<bool> CustomAuthProvider::restoreSession() { return m_repo->loadUserToken(); }

bool CustomAuthProvider::clearSharedData() {
    m_isSignOutLoading = true;
    emit changed();
    // This call is synchronous, so both changed signals are emitted before the method returns.
    m_repo->clearSharedData();
    m_isSignOutLoading = false;
    emit changed();
    return true;
}

QCoro::Task<SecretStore::Result> CustomAuthProvider::saveUserEmailAndPassword(QString email, QString password) {
    return m_repo->saveUserEmailAndPassword(std::move(email), std::move(password));
}

QCoro::Task<SecretStore::Result> CustomAuthProvider::clearUserEmailAndPassword() {
    return m_repo->clearUserEmailAndPassword();
}

QString CustomAuthProvider::getUserEmail() const { return m_repo->getUserEmail(); }

QCoro::Task<QString> CustomAuthProvider::getUserPassword() { return m_repo->getUserPassword(); }

void CustomAuthProvider::toggleRememberMe() {
    m_isActiveRememberMe = !m_isActiveRememberMe;
    emit changed();
}

} // namespace brimvale
