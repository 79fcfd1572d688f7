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
    /// The client sends the token from the next request on; then it is stored under "token".
    void saveUserToken(const QString &token);
    /// Registers this device's push token (null when there is none) with the back-end.
    [[nodiscard]] QCoro::Task<ApiResponse> updateToken();
    [[nodiscard]] bool isLoggedIn() const;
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
