#pragma once

#include "data/model/response/base/api_response.h"
#include "platform/secret_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace brimvale {

class AuthRepo;

/// Sign-in, remember-me and sign-out state of the login screens.
class CustomAuthProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomAuthProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString loginErrorMessage READ loginErrorMessage NOTIFY changed)
    Q_PROPERTY(bool isActiveRememberMe READ isActiveRememberMe NOTIFY changed)
    Q_PROPERTY(bool isSignOutLoading READ isSignOutLoading NOTIFY changed)
public:
    explicit CustomAuthProvider(std::shared_ptr<AuthRepo> repo, QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] QString loginErrorMessage() const { return m_loginErrorMessage; }
    [[nodiscard]] bool isActiveRememberMe() const { return m_isActiveRememberMe; }
    [[nodiscard]] bool isSignOutLoading() const { return m_isSignOutLoading; }

    /// Signs in; on success stores the token and registers the device.
    [[nodiscard]] QCoro::Task<ResponseModel> login(QString email, QString password);
    [[nodiscard]] bool isLoggedIn() const;
    /// Why the last sign-in will not outlast this run (the secret store
    /// failed); empty when it was kept.
    [[nodiscard]] QString tokenStoreError() const { return m_tokenStoreError; }
    /// At start: true when a kept sign-in was found and handed to the client.
    [[nodiscard]] QCoro::Task<bool> restoreSession();
    /// Signs out: removes the stored token.
    bool clearSharedData();
    [[nodiscard]] QCoro::Task<SecretStore::Result> saveUserEmailAndPassword(QString email, QString password);
    [[nodiscard]] QCoro::Task<SecretStore::Result> clearUserEmailAndPassword();
    [[nodiscard]] QString getUserEmail() const;
    [[nodiscard]] QCoro::Task<QString> getUserPassword();
    Q_INVOKABLE void toggleRememberMe();

signals:
    void changed();

private:
    std::shared_ptr<AuthRepo> m_repo;
    bool m_isLoading = false;
    QString m_loginErrorMessage;
    QString m_tokenStoreError;
    bool m_isActiveRememberMe = false;
    bool m_isSignOutLoading = false;
};

} // namespace brimvale
