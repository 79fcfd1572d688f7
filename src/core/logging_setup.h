#pragma once

#include <QString>

namespace brimvale {

/// The program's own filter rules at start: a release build logs
/// information and above, unless `verbose` asks for the debugging lines
/// too; a debug build logs everything. Empty: the toolkit's defaults.
/// QT_LOGGING_RULES still overrides whatever these say.
[[nodiscard]] QString startupLoggingRules(bool releaseBuild, bool verbose);
/// Whether this program was built for release (NDEBUG).
[[nodiscard]] bool isReleaseBuild();
/// Applies startupLoggingRules for this build.
void setUpLogging(bool verbose);

} // namespace brimvale
