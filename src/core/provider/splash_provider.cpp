#include "splash_provider.h"

#include "data/repository/splash_repo.h"

namespace brimvale {

QCoro::Task<void> SplashProvider::removeSharedData() { co_await m_repo->removeSharedData(); }

} // namespace brimvale
