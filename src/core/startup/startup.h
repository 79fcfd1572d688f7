#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace brimvale {

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StartupOptions {
    QString dataDir; ///< replaces the documents-based data folder when set
    QString caFile;  ///< extra trusted certificate authorities (PEM)
};

/// The start-up steps between the toolkit and the root: SQLite, push
/// messaging, the registry, the data folder with the box store and its box,
/// the HTTP connection settings and the native channel handler. Each step
/// starts after the previous one completed; a failing step stops start-up
/// with a StartupError naming it.
[[nodiscard]] QCoro::Task<void> runStartupSteps(StartupOptions options);

/// Undoes what runStartupSteps set up for the process (the registry and what
/// it built, the data folder, the box store), so the client can be started
/// again in the same process, as the tests do.
void releaseStartupSteps();

} // namespace brimvale
