/*
 * Wipes the stored session in order: every preference first, then the password and the token in
 * the secret store.
 */
#include "splash_repo.h"

#include "platform/preference_store.h"
#include "platform/secret_store.h"

namespace brimvale {

QCoro::Task<void> SplashRepo::removeSharedData() {
    m_preferences->clear();
    co_await SecretStore::remove(QStringLiteral("user_password"));
    co_await SecretStore::remove(QStringLiteral("token"));
}

} // namespace brimvale
