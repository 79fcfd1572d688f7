#pragma once

#include <QObject>

class QSocketNotifier;

namespace brimvale::backend {

/// Quits the application's event loop on SIGTERM or SIGINT. The signal
/// handler only writes one byte to a socket pair; the event loop reads it
/// and quits, so the program ends through its normal clean-up path.
class QuitOnSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitOnSignals)

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    /// False when the handlers could not be installed.
    [[nodiscard]] bool isActive() const { return m_notifier != nullptr; }

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace brimvale::backend
