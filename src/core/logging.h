/*
 * Declares the logging categories that logging.cpp defines, for use across the program.
 */
#pragma once

#include <QLoggingCategory>

namespace brimvale {
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
} // namespace brimvale
