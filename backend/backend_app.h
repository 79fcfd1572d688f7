#pragma once

#include "backend_options.h"

namespace brimvale::backend {

/// Opens (seeding when needed) the store in the data folder, listens on
/// loopback, prints "LISTENING <base-url>" on standard output and serves
/// until SIGTERM or SIGINT. Needs a QGuiApplication (the seeding draws
/// pictures). Returns the exit code: 0 after a signal, 1 on a failure, whose
/// reason goes to standard error.
[[nodiscard]] int runBackend(const BackendOptions &options);

} // namespace brimvale::backend
