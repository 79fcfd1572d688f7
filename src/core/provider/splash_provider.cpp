/*
 * Wipes the stored session in a coroutine and signals the end of a rejected sign-in once the wipe
 * succeeds.
 */
#include "splash_provider.h"

#include "data/repository/splash_repo.h"

#include <QPointer>

namespace brimvale {

QCoro::Task<void> SplashProvider::removeSharedData() { co_await m_repo->removeSharedData(); }

QCoro::Task<void> SplashProvider::endRejectedSession() {
    if (m_ending)
        co_return;
    // The provider may be destroyed while the wipe is suspended, so members are touched afterwards
    // only if this guard is still set.
    QPointer<SplashProvider> self(this);
    m_ending = true;
    try {
        co_await removeSharedData();
    } catch (...) {
        if (self)
            m_ending = false;
        throw;
    }
    if (!self)
        co_return;
    m_ending = false;
    emit sessionEnded(SessionEnd::Rejected);
}

} // namespace brimvale
