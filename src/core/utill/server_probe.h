#pragma once

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

namespace brimvale {

/// What asking a server for its public configuration found.
struct ServerProbeResult {
    /// The server answered as a back-end of ours does.
    bool reached = false;
    /// The translation key of the finding and the texts its %1, %2… stand for.
    QString key;
    QStringList arguments;
};

/// Asks `address` for the public configuration, trusting the system's
/// certificate authorities and those of `caPem` (PEM text, none for "") for
/// that address only, with its own connection (nothing the app has installed
/// is changed or used). Tells the branch it serves, or exactly why it could
/// not: the name not resolved, the connection refused, no TLS spoken on the
/// port, the certificate not trusted and why, no answer in time, or an
/// answer that is not ours.
[[nodiscard]] QCoro::Task<ServerProbeResult> probeServer(QString address, QByteArray caPem,
                                                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace brimvale
