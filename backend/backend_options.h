#pragma once

#include "fault_table.h"
#include "seed_data.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace brimvale::backend {

/// The command line of brimvale-backend.
struct BackendOptions {
    quint16 port = 0;
    QString dataDir;
    /// Replace whatever the data folder holds by fresh seed data.
    bool seed = false;
    SeedCounts counts;
    DemoAccount demo;
    QString tlsCertificate;
    QString tlsKey;
    std::vector<FaultRule> faults;
    /// Offer the order upload (announced by the configuration).
    bool orderUpload = true;
    /// Take voids of sales through the upload (announced with it).
    bool uploadVoids = true;
    /// Answer the test control routes under /__test/; without it they are
    /// unknown paths.
    bool testRoutes = false;
    /// Announce the demo account's e-mail and password in the public
    /// configuration answer.
    bool publishDemo = false;
};

/// What the command line asks for.
struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    BackendOptions options;
    /// The help text, or the error message.
    QString text;
};

/// Reads `arguments` (the program name first).
[[nodiscard]] ParsedCommandLine parseCommandLine(const QStringList &arguments);

} // namespace brimvale::backend
