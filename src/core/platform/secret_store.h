#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace brimvale {

/// The platform's secret store (Secret Service on Linux, through QtKeychain).
/// There is never a plaintext fallback: when no secret service answers, the
/// operation fails with its message.
class SecretStore final {
public:
    struct Result {
        bool ok = false;
        QString error; ///< the service's message when not ok
    };
    struct ReadResult {
        std::optional<QString> value; ///< none when the entry does not exist or the read failed
        QString error;                ///< set when the read failed (not for a missing entry)
    };

    /// Entries live under this service name ("Brimvale POS" unless changed, e.g. by tests).
    static void setServiceName(const QString &service);
    [[nodiscard]] static QString serviceName();

    [[nodiscard]] static QCoro::Task<Result> write(QString key, QString value);
    [[nodiscard]] static QCoro::Task<ReadResult> read(QString key);
    /// Removing an entry that does not exist succeeds.
    [[nodiscard]] static QCoro::Task<Result> remove(QString key);
};

} // namespace brimvale
