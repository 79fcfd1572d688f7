/*
 * Defines the program's logging categories and installs the filter rules chosen from the build
 * type and the verbose flag.
 */
#include "logging.h"
#include "logging_setup.h"

namespace brimvale {
Q_LOGGING_CATEGORY(lcApp, "brimvale.app")
Q_LOGGING_CATEGORY(lcPlatform, "brimvale.platform")
Q_LOGGING_CATEGORY(lcUi, "brimvale.ui")
Q_LOGGING_CATEGORY(lcNet, "brimvale.net")
Q_LOGGING_CATEGORY(lcDb, "brimvale.db")

QString startupLoggingRules(bool releaseBuild, bool verbose) {
    // Tested before the build type, so verbose output also works in a release build.
    if (verbose)
        return QStringLiteral("brimvale.*.debug=true");
    return releaseBuild ? QStringLiteral("*.debug=false") : QString();
}

bool isReleaseBuild() {
#ifdef NDEBUG
    return true;
#else
    return false;
#endif
}

void setUpLogging(bool verbose) {
    const QString rules = startupLoggingRules(isReleaseBuild(), verbose);
    // An empty string means no rules of our own, so the filter already in force stays.
    if (!rules.isEmpty())
        QLoggingCategory::setFilterRules(rules);
}
} // namespace brimvale
