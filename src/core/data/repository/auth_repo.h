#pragma once

#include "data/model/response/base/api_response.h"
#include "platform/secret_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace brimvale {

class ApiClient;
class PreferenceStore;

/// Sign-in against the back-end, the stored token and the remembered credentials.
class AuthRepo final {
public:
    AuthRepo(std::shared_ptr<ApiClient> apiClient, std::shared_ptr<PreferenceStore> preferences)
        : m_apiClient(std::move(apiClient))
        , m_preferences(std::move(preferences)) {}

    [[nodiscard]] QCoro::Task<ApiResponse> login(QString email, QString password);
    /// What "token" holds in the preferences once the token itself is in the secret store.
    static constexpr const char *kTokenInSecretStore = "kept in the secret store";

    /// The client sends the token from the next request on; the token goes to
    /// the secret store and "token" marks the session as signed in. When the
    /// secret store fails, the session lasts until the program ends.
    [[nodiscard]] QCoro::Task<SecretStore::Result> saveUserToken(QString token);
    /// At start: hands the kept token to the client. A token left in the clear
    /// under "token" by an older version moves to the secret store. False, and
    /// the session is forgotten, when the token cannot be read.
    [[nodiscard]] QCoro::Task<bool> loadUserToken();
    /// Registers this device's push token (null when there is none) with the back-end.
    [[nodiscard]] QCoro::Task<ApiResponse> updateToken();
    [[nodiscard]] bool isLoggedIn() const;
    /// Signs out: forgets the session and removes the kept token.
    bool clearSharedData();

    /// The password goes to the secret store only; the email to "user_number".
    [[nodiscard]] QCoro::Task<SecretStore::Result> saveUserEmailAndPassword(QString email, QString password);
    [[nodiscard]] QCoro::Task<SecretStore::Result> clearUserEmailAndPassword();
    [[nodiscard]] QString getUserEmail() const;
    [[nodiscard]] QCoro::Task<QString> getUserPassword();

private:
    std::shared_ptr<ApiClient> m_apiClient;
    std::shared_ptr<PreferenceStore> m_preferences;
};

} // namespace brimvale
