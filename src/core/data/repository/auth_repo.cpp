/*
 * Spreads a sign-in over three places: the client's header, which sends the token, the secret
 * store, which holds it, and the preferences, where a marker sits next to the issuing server's
 * origin. Signing in is login followed by a separate call to saveUserToken; at start loadUserToken
 * rebuilds the header from the stored pieces. The remembered email and password live under their
 * own keys, so signing out with clearSharedData leaves them in place.
 */
#include "auth_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"
#include "platform/preference_store.h"
#include "logging.h"
#include "platform/push_messaging.h"
#include "utill/detach.h"

namespace brimvale {

namespace {
constexpr const char *kToken = "token";
constexpr const char *kUserNumber = "user_number";
/// The origin of the server that issued the kept token.
constexpr const char *kTokenServer = "token_server";
const QString kUserPassword = QStringLiteral("user_password");
} // namespace

QCoro::Task<ApiResponse> AuthRepo::login(QString email, QString password) {
    return toApiResponse(m_apiClient->post(QStringLiteral("/api/v1/pos-system/auth/login"),
                                           {{"email", email.toStdString()}, {"password", password.toStdString()}}));
}

// The header and both preferences are set before the first suspension, so requests and isLoggedIn
// see the session while the secret store is still writing. A failed write is logged and returned,
// and nothing is undone.
QCoro::Task<SecretStore::Result> AuthRepo::saveUserToken(QString token) {
    m_apiClient->updateHeader(token);
    m_preferences->setString(kTokenServer, m_apiClient->origin());
    m_preferences->setString(kToken, QString::fromLatin1(kTokenInSecretStore));
    const SecretStore::Result stored = co_await SecretStore::write(QString::fromLatin1(kToken), token);
    if (!stored.ok)
        qCWarning(lcApp) << "the sign-in token could not be kept in the secret store:" << stored.error;
    co_return stored;
}

QCoro::Task<bool> AuthRepo::loadUserToken() {
    const std::optional<QString> marker = m_preferences->getString(kToken);
    if (!marker)
        co_return false;
    // A sign-in kept for another server is never sent to this one.
    const std::optional<QString> issuedBy = m_preferences->getString(kTokenServer);
    // A token without a recorded server skips this check and is adopted below.
    if (issuedBy && *issuedBy != m_apiClient->origin()) {
        qCInfo(lcApp) << "the kept sign-in belongs to another server; signing in again is needed";
        clearSharedData();
        co_return false;
    }
    if (*marker != QLatin1String(kTokenInSecretStore) && !marker->isEmpty()) {
        // Left in the clear by an older version: use it and move it.
        // saveUserToken replaces it with the marker even when the move fails.
        (void)co_await saveUserToken(*marker);
        co_return true;
    }
    const SecretStore::ReadResult read = co_await SecretStore::read(QString::fromLatin1(kToken));
    if (!read.value || read.value->isEmpty()) {
        qCWarning(lcApp) << "the kept sign-in could not be read; signing in again is needed:"
                         << (read.error.isEmpty() ? QStringLiteral("no token in the secret store") : read.error);
        // Without the marker isLoggedIn turns false, matching the result returned here.
        m_preferences->remove(kToken);
        co_return false;
    }
    m_apiClient->updateHeader(*read.value);
    // Kept by an older version without its server: it belongs to this one.
    if (!issuedBy)
        m_preferences->setString(kTokenServer, m_apiClient->origin());
    co_return true;
}

QCoro::Task<ApiResponse> AuthRepo::updateToken() {
    // Stays empty unless permission is Authorized; the body then keeps its null, so the back-end
    // is called either way.
    std::optional<QString> deviceToken;
    if (co_await PushMessaging::requestPermission() == PushMessaging::Permission::Authorized)
        deviceToken = co_await PushMessaging::getToken();
    [[maybe_unused]] auto subscription = PushMessaging::subscribeToTopic(QStringLiteral("general"));
    nlohmann::ordered_json body{{"_method", "put"}, {"cm_firebase_token", nullptr}};
    if (deviceToken)
        body["cm_firebase_token"] = deviceToken->toStdString();
    co_return co_await toApiResponse(
        m_apiClient->post(QStringLiteral("/api/v1/pos-system/customer/cm-firebase-token"), std::move(body)));
}

// Tests only that the key exists: the marker and an old plain token both count, and the secret
// store is not asked.
bool AuthRepo::isLoggedIn() const { return m_preferences->containsKey(kToken); }

bool AuthRepo::clearSharedData() {
    m_apiClient->forgetToken();
    m_preferences->remove(kToken);
    m_preferences->remove(kTokenServer);
    // Cannot be awaited here, as this method is not a coroutine, so the returned true says nothing
    // about the removal.
    detach(SecretStore::remove(QString::fromLatin1(kToken)), "removing the kept token");
    return true;
}

QCoro::Task<SecretStore::Result> AuthRepo::saveUserEmailAndPassword(QString email, QString password) {
    // The email is stored even when this write reports a failure; the caller learns of that from
    // the result.
    const auto stored = co_await SecretStore::write(kUserPassword, password);
    m_preferences->setString(kUserNumber, email);
    co_return stored;
}

QCoro::Task<SecretStore::Result> AuthRepo::clearUserEmailAndPassword() {
    const auto removed = co_await SecretStore::remove(kUserPassword);
    m_preferences->remove(kUserNumber);
    co_return removed;
}

QString AuthRepo::getUserEmail() const { return m_preferences->getString(kUserNumber).value_or(QString()); }

// A read error and a missing password both come back as empty text.
QCoro::Task<QString> AuthRepo::getUserPassword() {
    const auto read = co_await SecretStore::read(kUserPassword);
    co_return read.value.value_or(QString());
}

} // namespace brimvale
