#include "logging.h"

namespace brimvale {
Q_LOGGING_CATEGORY(lcApp, "brimvale.app")
Q_LOGGING_CATEGORY(lcPlatform, "brimvale.platform")
Q_LOGGING_CATEGORY(lcUi, "brimvale.ui")
Q_LOGGING_CATEGORY(lcNet, "brimvale.net")
Q_LOGGING_CATEGORY(lcDb, "brimvale.db")
} // namespace brimvale
