#pragma once

#include "service_locator.h"

#include <QCoro/QCoroTask>

namespace brimvale {

/// Fills the registry `sl` once, in registration order. Completes after the
/// preference store instance is obtained and the last entries are registered.
[[nodiscard]] QCoro::Task<void> init();

} // namespace brimvale
